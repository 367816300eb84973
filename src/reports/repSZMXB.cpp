/*
 * Shows the income and expense outside sales for the picked date range. run opens the shared
 * connection, reads reports::incomeStatement and closes the connection before touching any widget.
 * It then fills the purchase grid, the cash journal and the balance label. A failed read is
 * reported and leaves them as they were.
 */
#include "reports/repSZMXB.h"

#include "app/connection.h"
#include "app/module1.h"

#include <QDateEdit>
#include <QLabel>

repSZMXB::repSZMXB(QWidget* parent)
    : CashStatementWindow(QStringLiteral("repSZMXB"), QStringLiteral("收支明细表（除销售）"),
                          QStringLiteral("现金收支表"), QStringLiteral("进货支出表"), parent)
{
    Form_Load();
}

void repSZMXB::run()
{
    if (!app::OpenConnChecked())
        return;
    auto statement = reports::incomeStatement(*app::shared().Conn, Text1->date(), Text2->date());
    app::CloseConn();
    if (!statement) {
        failed(statement.error());
        return;
    }
    // Both figures are read before the moves below take the grid and journal out of statement.
    const double balance = statement->balance();
    const double paid = statement->purchases.paid;
    fillGrid(DataGrid1, reports::purchaseColumns(), std::move(statement->purchases.grid));
    showJournal(datagrid3, std::move(statement->journal), paid);
    Label3->setText(reports::periodBalanceText(balance));
}
