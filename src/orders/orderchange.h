#pragma once
// Changing a saved order: writing the modify-order window back (header
// and lines), deleting the order, and changing its date. Each runs in one
// transaction with the move of stock and of the customer's figures that
// the change makes to what the order does (orders/ledger.h): all of it is
// written or none.
//
// The write-back and the delete act on the order as the window shows it:
// when another station has changed it since the window loaded it, they are
// refused with nothing written (orders/orderasloaded.h). The date change
// writes only the date typed, over the order as stored, and needs no more
// than the order still being there.
#include "db/database.h"
#include "orders/orderasloaded.h"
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
    OrderAsLoaded asLoaded;    // the order as the window loaded it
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
    ChangedElsewhere, // another station changed the order since the window loaded it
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
// are entered. Stock and the figures of the order's customer (before and
// after, when it changed) move by what the order now does less what it
// did, points at `pointsRate`.
ChangeResult modifyOrder(db::Database& conn, const ModifiedOrder& order, double pointsRate);

// How many days of age an order may have for its delete to give back what
// it did.
inline constexpr int kGiveBackDays = 30;

// Deletes the order the window shows and its lines. An order of at most 30
// days (counted in day boundaries up to `now`) gives back everything it did
// to stock and to its customer's figures; such an order whose customer is
// missing is refused. An older order's rows go and the figures keep what it
// did.
ChangeResult deleteOrder(db::Database& conn, const OrderAsLoaded& shown, const QDateTime& now, double pointsRate);

// Stores a new date on the order and on its lines.
ChangeResult changeOrderDate(db::Database& conn, qint64 orderId, const QString& date, double pointsRate);

} // namespace orders
