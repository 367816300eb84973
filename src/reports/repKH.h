#pragma once
// The customer report.
#include <QWidget>

class repKH : public QWidget {
    Q_OBJECT
public:
    explicit repKH(QWidget* parent = nullptr);
};
