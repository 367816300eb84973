#pragma once
// The gas-ticket top-ups.
#include <QWidget>

class repCSP : public QWidget {
    Q_OBJECT
public:
    explicit repCSP(QWidget* parent = nullptr);
};
