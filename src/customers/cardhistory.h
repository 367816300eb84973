#pragma once
// The history tabs under the customer card: the customer's deliveries line
// by line with their totals, the cash journal, the ticket top-ups, the
// calls, and the cylinders the customer has not brought back. Each tab
// fills the card's history grid anew from its own select; nothing here
// writes.
#include "db/database.h"
#include "db/gridrows.h"

#include <QString>
#include <vector>

namespace customers {

enum class HistoryTab { Deliveries, CashJournal, TicketTopUps, Calls, OwedCylinders };

struct HistoryColumn {
    const char* heading;
    int widthTwips;
};
// The grid's columns of a tab; column 0 is the narrow leading column. The
// compact card's grid has the same headings in narrower columns.
enum class CardSize { Large, Compact };
const std::vector<HistoryColumn>& historyColumns(HistoryTab tab, CardSize size = CardSize::Large);

// What the card knows of its customer when a tab is chosen: the key in its
// key box and the number in its number box (which the operator may have
// changed without saving).
struct CardKeys {
    qint64 customerId = 0;
    QString customerNo;
};

// The totals under the deliveries: every listed order counts once,
// however many lines it has.
struct DeliverySummary {
    qsizetype orders = 0;
    double total = 0;     // totlemoney
    double cash = 0;      // receivemoney
    double tickets = 0;   // SP
    double quantity = 0;  // TotalNum
    double empties = 0;   // HT

    QString ordersText() const;    // the label SalesNun
    QString cashText() const;      // the label SalesRec
    QString quantityText() const;  // the label SalesHP
};

struct History {
    db::GridRows rows;  // captioned with the tab's headings
    DeliverySummary summary;  // the deliveries tab only
};

// The deliveries list the customer's orders by the number stored under the
// key, newest order first, one row per order line (an order without lines
// is not listed), each row coloured by the order's state. The owed
// cylinders group the order lines of the number in the number box by
// product and keep a row per product, showing only returnable products
// with cylinders still out. Cash entries are listed by the number in the
// number box, top-ups and calls by the key, newest first.
db::Result<History> readHistory(db::Database& db, HistoryTab tab, const CardKeys& keys);

// The tab's headings over `rows` empty rows: what the grid shows when the
// tab's select cannot be run.
db::GridRows blankHistory(HistoryTab tab, qsizetype rows);

} // namespace customers
