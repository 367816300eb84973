#pragma once
// Cash and profit statement: the orders of a date range with their sales,
// cash and ticket totals, the cash journal with its income and expense,
// what was paid for purchases, and from these the period's profit.
#include "reports/cashstatement.h"

class repXJPHB : public CashStatementWindow {
    Q_OBJECT
public:
    explicit repXJPHB(QWidget* parent = nullptr);

    QLabel* SalesNun = nullptr;
    QLabel* SalesRec = nullptr;
    QLabel* SalesHP = nullptr;

protected:
    void run() override;
};
