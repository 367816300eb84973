#pragma once
// Salesperson commission.
#include <QWidget>

class repTCMX : public QWidget {
    Q_OBJECT
public:
    explicit repTCMX(QWidget* parent = nullptr);
};
