#pragma once
// The money reports: the cash and profit statement (the orders of a range,
// the cash journal and what was paid for purchases), the income and expense
// statement (the cash journal and the purchases listed), and the other
// charges. Orders are stamped with their time, so a range runs through
// midnight after its end day, that midnight included; cash entries, other
// charges and purchases hold a day without its time and count up to the
// end day only. An empty amount adds nothing to a total.
#include "db/database.h"
#include "db/gridrows.h"
#include "reports/reportrules.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace reports {

// A grid column: title and width in twips (0: the grid's default width).
struct GridColumn {
    QString title;
    int twips;
};

// ---- Orders of the cash and profit statement ----------------------------

// Column 0 of each grid is the blank fixed column.
QList<GridColumn> cashOrderColumns();

struct CashOrders {
    db::GridRows grid;  // one row per order, coloured by its state
    qint64 count = 0;
    double sales = 0;     // order totals
    double quantity = 0;
    double received = 0;  // money received
    double empties = 0;   // returned empties
    double tickets = 0;   // gas tickets collected
};

// The orders of the range whose customer number matches a customer,
// unprinted first, then printed, then closed, each newest first. A row's
// colour number is that of its state: unprinted and printed their own
// colours, closed the window colour, any other state none.
db::Result<CashOrders> cashOrders(db::Database& db, const QDate& start, const QDate& end);

inline constexpr quint32 kUnprintedOrderColor = 255 | (224 << 8) | (192 << 16);
inline constexpr quint32 kPrintedOrderColor = 192 | (192 << 8) | (255 << 16);
inline constexpr quint32 kWindowColor = 0x80000005u;

// The three labels under the orders.
QString salesCountText(const CashOrders& orders);
QString salesCashText(const CashOrders& orders);
QString salesQuantityText(const CashOrders& orders);

// ---- The cash journal --------------------------------------------------------

QList<GridColumn> cashJournalColumns();

struct CashJournal {
    db::GridRows grid;  // one row per entry, newest first
    qint64 count = 0;   // every entry listed, counted in a total or not
    double income = 0;
    double expense = 0;
};

// The entries of the range whose customer number matches a customer. An
// entry counts as income or expense by its item; any other item is listed
// and counted in neither.
db::Result<CashJournal> cashJournal(db::Database& db, const QDate& start, const QDate& end);

QString cashIncomeText(const CashJournal& journal);
QString cashExpenseText(double expense, double purchases);
// The period's profit (or balance) under both statements.
QString periodBalanceText(double balance);

// ---- Purchases -----------------------------------------------------------------

// What was paid to suppliers for the purchase orders of the range.
db::Result<double> purchasesPaid(db::Database& db, const QDate& start, const QDate& end);

QList<GridColumn> purchaseColumns();

struct Purchases {
    db::GridRows grid;  // one row per purchase order, newest first
    double paid = 0;
};
db::Result<Purchases> purchases(db::Database& db, const QDate& start, const QDate& end);

// ---- The two statements ----------------------------------------------------------

struct CashStatement {
    CashOrders orders;
    CashJournal journal;
    double purchasesPaid = 0;
    // Money received for the orders and cash income, less cash expense and
    // purchases.
    double profit() const;
};
db::Result<CashStatement> cashStatement(db::Database& db, const QDate& start, const QDate& end);

struct IncomeStatement {
    Purchases purchases;
    CashJournal journal;
    // Cash income less cash expense and purchases; sales take no part.
    double balance() const;
};
db::Result<IncomeStatement> incomeStatement(db::Database& db, const QDate& start, const QDate& end);

// ---- Other charges --------------------------------------------------------------

QList<ListColumn> otherChargeColumns();

struct OtherCharges {
    QList<QStringList> rows;  // the cells after "序号", in date order
    QStringList totals;       // the totals row's cells after "序号"
};

// Every charge of the range: its amount in the income column when its kind
// is "收入", in the expense column for any other kind, two blanks in the
// other column.
db::Result<OtherCharges> otherCharges(db::Database& db, const QDate& start, const QDate& end);

} // namespace reports
