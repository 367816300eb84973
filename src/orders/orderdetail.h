#pragma once
// A saved order as the modify-order window shows it: the header, every
// stored line, the money, returned empties and tickets recorded for it;
// the line amounts and returned empties the window recomputes while the
// operator edits; and what a reprint of its receipt reads and stamps.
#include "db/database.h"
#include "orders/orderasloaded.h"
#include "orders/receipt.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace orders {

// One line of the modify-order window as its boxes hold it.
struct DetailLine {
    QString product;
    QString description;  // size or model
    QString price;
    QString num;
    QString amount;  // TotalSM, the line amount
    QString Hpnum;   // returned empties
    QString SalTC;   // commission per unit
    QString TC;      // residue refund
    // The stored line (its rowid) the window loaded this line from; 0 for a
    // line added in the window.
    qint64 key = 0;
};

// What loading an order puts into the window. A null text is a stored
// value that is empty: its box keeps what it held.
struct OrderDetail {
    bool found = false;
    QString printTime;  // Text1; null for an order never printed
    // The order's customer (its first card by KH_NO); empty when none has
    // the order's customer number.
    QString customerId;    // KH_ID, for KH_id
    QString customerName;  // KH_KH
    QStringList staff;     // every staff name, table order
    QString deliveryPerson;
    QString number;
    QString date;  // short date, a blank and the time; midnight leaves the time off
    QString remark;
    QString total;
    QString received;
    QString deposit;   // SYJ
    QString returned;  // HT
    QString tickets;   // SP
    bool safetyCheck = false;
    // Every stored line once, in the order stored, also a line whose product
    // has been deleted since (it shows its own name, size or model).
    QList<DetailLine> lines;
    // The order as this load read it, for the window's actions to compare.
    OrderAsLoaded asLoaded;
};
// Not found when no order has the id. Read in one transaction, so that the
// window shows what its actions compare.
db::Result<OrderDetail> loadOrderDetail(db::Database& conn, qint64 orderId);

// A stored date as the order boxes show it; a null text for no value.
QString dateBoxText(const QVariant& stored);

// ---- Recomputing while the operator edits ----------------------------------

struct DetailAmounts {
    // Per listed line: price x quantity - residue refund to four places;
    // "Err" when the price or the quantity is no number; none (the box keeps
    // its text) when the residue refund is neither blank nor a number.
    QList<std::optional<QString>> lineAmounts;
    // The unrounded amounts of the lines that have one, summed, to four places.
    QString total;
};
DetailAmounts detailAmounts(const QList<DetailLine>& lines);

// The listed lines' returned empties summed (those that are numbers).
QString returnedEmpties(const QList<DetailLine>& lines);

// ---- Reprinting --------------------------------------------------------------

// The receipt's lines from the listed lines of the window.
QList<ReceiptLine> receiptLines(const QList<DetailLine>& lines);

// What a reprint reads besides the window: the customer of the id in KH_id
// (none when no customer has it) and the station's receipt header.
struct ReprintSources {
    std::optional<ReceiptCustomer> customer;
    ReceiptHeader header;
};
db::Result<ReprintSources> reprintSources(db::Database& conn, const QString& customerId);

// Stamps a printed receipt on the order: the print time, printed state
// unless it is closed, and the delivery person when one is given. False
// when no order has the id any more.
db::Result<bool> stampReprint(db::Database& conn, qint64 orderId, const std::optional<QString>& deliveryPerson,
                              const QDateTime& moment);

} // namespace orders
