#pragma once
// Income and expense statement: the money of a date range that does not
// come from sales, the cash journal and the purchase orders, and the
// period's balance of the two.
#include "reports/cashstatement.h"

class repSZMXB : public CashStatementWindow {
    Q_OBJECT
public:
    explicit repSZMXB(QWidget* parent = nullptr);

protected:
    void run() override;
};
