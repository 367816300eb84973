#pragma once
// The order as a window loaded it, so that the window's save can tell,
// inside its own transaction, whether another station has changed the order
// since: a save that writes back what its window read would otherwise undo
// that station's change (a return, money received, a closing) unseen.
//
// What counts is what the books and the stock follow and what a save
// writes back from its window's figures: whether the order is closed, its
// customer and payment method, total, received money, quantity, returned
// empties and tickets, and every line (its row, product, price, quantity,
// amount, empties and their kind, commission and residue refund). Printing
// an order (unprinted to printed, its print time and delivery person) and
// its date, number and remark are left out: the window's own reprint and
// date change write those, and no figure follows them.
#include "db/database.h"

#include <QList>
#include <QVariantList>

namespace orders {

struct OrderAsLoaded {
    qint64 id = 0;
    bool found = false;
    QVariantList figures;       // the header's, in a fixed order
    QList<QVariantList> lines;  // each line's row and figures, by row

    bool operator==(const OrderAsLoaded&) const = default;
};

// The order with this key as it is stored now; not found when no order has
// the key. A window reads it together with what it shows, in one
// transaction, so that the two are one moment's order.
db::Result<OrderAsLoaded> readOrderAsLoaded(db::Database& conn, qint64 orderId);

// Whether the order is stored as `loaded` says, read again on `conn` (inside
// the caller's transaction). An order gone since counts as changed.
db::Result<bool> isAsLoaded(db::Database& conn, const OrderAsLoaded& loaded);

} // namespace orders
