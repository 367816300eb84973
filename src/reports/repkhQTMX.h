#pragma once
// The cylinders one customer owes.
#include <QWidget>

class repkhQTMX : public QWidget {
    Q_OBJECT
public:
    explicit repkhQTMX(QWidget* parent = nullptr);
};
