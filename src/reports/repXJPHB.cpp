/*
 * The cash and profit statement for the picked date range. run reads reports::cashStatement on the
 * shared connection and closes it. It then writes the order count, cash and quantity texts into
 * three labels, the orders into one grid and the cash journal with the purchases paid into the
 * other. The profit goes into the balance label. A failed read is reported and changes nothing.
 */
#include "reports/repXJPHB.h"

#include "app/connection.h"
#include "app/module1.h"

#include <QDateEdit>
#include <QLabel>

repXJPHB::repXJPHB(QWidget* parent)
    : CashStatementWindow(QStringLiteral("repXJPHB"), QStringLiteral("现金收支利润平衡表"),
                          QStringLiteral("销售收入表"), QStringLiteral("现金收支表"), parent)
{
    // The three sales summary labels sit side by side on one row above the grids.
    SalesNun = addLabel("SalesNun", QString(), {700, kUpperLabelsTop, 4600, 330});
    SalesRec = addLabel("SalesRec", QString(), {5400, kUpperLabelsTop, 4000, 330});
    SalesHP = addLabel("SalesHP", QString(), {9500, kUpperLabelsTop, 4060, 330});
    Form_Load();
}

void repXJPHB::run()
{
    if (!app::OpenConnChecked())
        return;
    auto statement = reports::cashStatement(*app::shared().Conn, Text1->date(), Text2->date());
    app::CloseConn();
    if (!statement) {
        failed(statement.error());
        return;
    }
    SalesNun->setText(reports::salesCountText(statement->orders));
    SalesRec->setText(reports::salesCashText(statement->orders));
    SalesHP->setText(reports::salesQuantityText(statement->orders));
    fillGrid(datagrid3, reports::cashOrderColumns(), std::move(statement->orders.grid));
    // Taken before the journal is moved out of statement below.
    const double profit = statement->profit();
    showJournal(DataGrid1, std::move(statement->journal), statement->purchasesPaid);
    Label3->setText(reports::periodBalanceText(profit));
}
