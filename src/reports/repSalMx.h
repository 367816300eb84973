#pragma once
// The sales detail: the order lines of a date range, with their order,
// customer, returned empties, commission and residue refund.
#include "reports/orderlines.h"

class repSalMx : public OrderLinesWindow {
    Q_OBJECT
public:
    explicit repSalMx(QWidget* parent = nullptr);

    QToolButton* Image1 = nullptr;
    QLabel* Label5 = nullptr;

    void Image1_Click();
};
