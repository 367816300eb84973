#pragma once
// Changing a saved order: writing the modify-order window back (header,
// lines, stock and the customer's balances moved by difference), deleting
// the order with what it did given back, and changing its date. Each runs
// in one transaction: all of it is written or none.
//
// Taking an order moves the customer's points (KH_ZJE) and quantity bought
// (KH_ZSL) but no stock and no balance; closing it takes the goods out of
// stock and moves the balances (arrears, owed cylinders, tickets, stored
// value). So points and quantity follow every order, while stock and
// balances move only for what a closed order did or does.
#include "db/database.h"
#include "orders/orderdetail.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace orders {

// The modify-order window's content when the operator saves.
struct ModifiedOrder {
    qint64 orderId = 0;       // the order the window loaded
    QString customerName;     // Sal_KH
    QString customerId;       // KH_id, the chosen customer's KH_ID
    QString number;           // Sal_NO
    QString date;             // Sal_Date
    QString total;            // totalMx
    QString received;         // receivemoney
    QString remark;           // Sal_BZ
    QString returned;         // HT
    QString tickets;          // sp
    // Sal_YWY; none when nothing is chosen, which keeps the stored one.
    std::optional<QString> deliveryPerson;
    bool safetyCheck = false;  // Sal_XJ
    QList<DetailLine> lines;   // every line of the window, line 0 first
};

enum class ChangeOutcome {
    Done,
    NoCustomerName,   // "客户不能为空"
    BadGoods,         // total empty, 0 or no number, or a line value no number
    BadReturned,      // HT no number: "回瓶数非法"
    BadReceived,      // receivemoney neither blank nor a number
    BadTickets,       // sp neither blank nor a number
    BadDate,          // the date is no date
    NoSuchCustomer,   // KH_id names no customer
    OrderGone,        // the order was deleted since the window loaded it
    CustomerMissing,  // a delete would give back to a customer that is not there
    Failed,           // the database failed; nothing was written
};
// The operator's message for a refusal; empty for Done and Failed.
QString changeRefusal(ChangeOutcome outcome);

struct ChangeResult {
    ChangeOutcome outcome = ChangeOutcome::Failed;
    db::Error error;
};

// The checks that need no database, in their order; Done when all pass.
ChangeOutcome checkModifiedOrder(const ModifiedOrder& order);

// Writes the window back. The lines are replaced as a whole (a line whose
// price and quantity are both 0 is dropped), each keeping the columns the
// window does not show. The order becomes closed when empties or tickets
// are entered. Stock gives back the previous lines and takes the new ones
// out as far as the order was closed before and is closed after; the
// customer's share of the order moves by difference, or, when the customer
// changed, leaves the previous customer whole and goes to the new one.
ChangeResult modifyOrder(db::Database& conn, const ModifiedOrder& order);

// How many days of age an order may have for its delete to give back what
// it did.
inline constexpr int kGiveBackDays = 30;

// Deletes the order and its lines. An order of at most 30 days (counted in
// day boundaries up to `now`) first gives back its points and quantity
// bought, and, when closed, its balances and stock; such an order whose
// customer is missing is refused.
ChangeResult deleteOrder(db::Database& conn, qint64 orderId, const QDateTime& now);

// Stores a new date on the order and on its lines.
ChangeResult changeOrderDate(db::Database& conn, qint64 orderId, const QString& date);

} // namespace orders
