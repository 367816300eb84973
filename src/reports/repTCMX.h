#pragma once
// Salesperson commission: the order lines of a date range with what each
// earns the customer's salesperson at the customer's current rate.
#include "reports/orderlines.h"

class repTCMX : public OrderLinesWindow {
    Q_OBJECT
public:
    explicit repTCMX(QWidget* parent = nullptr);

    QLabel* Label5 = nullptr;
    QToolButton* Image3 = nullptr;

    // The label and the picture both export.
    void Label5_Click();
    void Image3_Click();
};
