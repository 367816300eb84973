#pragma once
// The newest paid orders of the WeChat ordering component.
#include <QWidget>

class Repwxpay : public QWidget {
    Q_OBJECT
public:
    explicit Repwxpay(QWidget* parent = nullptr);
};
