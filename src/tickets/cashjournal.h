#pragma once
// The customer cash journal (XJMX): deposits taken and refunded, payments on
// the monthly account, ticket and other money received, other money paid
// out, cylinders brought back and the closing of an account. Each entry is
// one journal row that moves the customer's balances and the empties in
// stock at the same time.
#include "db/database.h"
#include "tickets/outcome.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tickets {

// The six items the journal window offers, in its order.
QStringList cashItems();
// The item a ticket top-up journals its money under.
QString topUpItem();

// The key of the first customer card with this number; none when none has.
db::Result<std::optional<qint64>> customerKeyOf(db::Database& db, const QString& customerNo);

// The products offered for cylinders brought back, in the table's order.
db::Result<QStringList> productNames(db::Database& db);

// The customer's journal, newest first, with the window's seven captions.
QString journalSelect();

struct CashEntry {
    QString customerNo;
    QString date;     // the date box as typed
    QString item;     // one of the items, or empty
    QString amount;   // yuan, as typed
    QString product;  // the cylinders' product; empty when none chosen
    QString count;    // cylinders brought back, as typed
    QString remark;
    bool closeAccount = false;
    QString operatorName;
};

// Appends the journal row and, in the same transaction, moves the customer
// card by the item and the cylinders brought back and puts the cylinders of
// a returnable product back into its empties. Refused before anything is
// written when the date, amount or count does not read or the customer is
// gone. `today` is the date a closed account is closed on.
Outcome saveCashEntry(db::Database& db, const CashEntry& entry, const QDate& today);

} // namespace tickets
