#pragma once
// Saving a new order: the header in Sales and its lines in SalesMX joined
// by `indexflag`, the day's order number, the customer's points, quantity
// bought, last delivery, safety check and default payment method, all in
// one transaction; with the dispatch message and both receipt texts of the
// order as it was stored.
#include "db/database.h"
#include "goods/stamp.h"
#include "orders/orderentry.h"
#include "orders/receipt.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

namespace orders {

// A new order as the window holds it when the operator saves: every text as
// typed or computed.
struct NewOrder {
    QString customerName;    // Sal_KH
    QString customerNumber;  // KH_id
    QString previewNumber;   // Sal_NO, the number shown since the window opened
    QString date;            // Sal_Date
    QString total;           // totalMx
    QString received;        // receivemoney
    QString remark;          // Sal_BZ
    QString deliveryPerson;  // Sal_YWY
    bool safetyCheck = false;  // Sal_XJ "检测"
    QString address;         // KH_DZ, the delivery address
    QString printOption;     // Combo1
    QList<OrderLine> lines;  // every line the window has, in order
};

enum class SaveOutcome {
    Saved,
    NoCustomer,        // no name, or the unlisted caller: "客户没选定"
    NoCustomerNumber,  // no customer number, or one no customer has: "公司名没指定"
    Refused,           // a box holds what the order cannot keep; nothing was written
    Failed,            // the database failed; nothing was written
};

// A refusal and the operator's message for it, which names the box.
struct OrderRefusal {
    SaveOutcome outcome = SaveOutcome::Saved;
    QString message;
};

// The checks that need no database, in their order: the customer, the
// date, the total, the amount received (blank is nothing received) and the
// amount of each listed line that is not blank; Saved when all pass.
OrderRefusal checkNewOrder(const NewOrder& order);

// Whether the order goes out as a printed order: only a wide or narrow
// receipt marks it printed; no choice counts as "不打印".
bool printsReceipt(const QString& printOption);

struct SaveContext {
    QString userName;        // stored as the order's operator
    double pointsRate = 0;   // points per yuan of the total
    QDateTime moment;        // the moment of saving
    goods::FiveDigitDraw draw = goods::drawFiveDigits;
};

struct SavedOrder {
    SaveOutcome outcome = SaveOutcome::Failed;
    QString refusal;         // the operator's message for a refusal
    db::Error error;
    qint64 id = 0;           // Sal_ID
    QString number;          // the order number stored
    QString indexflag;
    bool markedPrinted = false;
    QString storedRemark;    // the remark as stored
    double totalQuantity = 0;
    QString dispatchMessage;
    ReceiptBodies receipt;
    ReceiptHeader receiptHeader;
    QStringList refused;     // the boxes whose values no column could hold (then nothing is written)
};

// Checks the order, then stores it: the number is the next of the day's
// counter (the preview only when there is no counter), the key is drawn
// again while another order or line holds it, the listed lines are stored,
// the customer's points and quantity bought take what the order counts for
// (orders/ledger.h), and the rest of the customer (last delivery, safety
// check, default method) is updated when the order has a quantity or its
// total and received texts differ. Everything or nothing is written: a
// value that a column refuses refuses the whole order, naming its box.
SavedOrder saveNewOrder(db::Database& conn, const NewOrder& order, const SaveContext& context);

// Puts a saved order back among the unprinted ones (its receipt did not
// print), unless it has moved on since.
db::Status markUnprinted(db::Database& conn, qint64 orderId);

// The pieces of a dispatch message.
struct Dispatch {
    QTime time;
    QString number;
    QString address;
    QString contact;  // KH_LXR
    QString phone;
    QString goods;    // product, unit price, "×", quantity of every line
    QString remark;
    QString paymentMethod;
};
// "14:07--0003幸福路12号(王先生)/12345/15KG液化气110×2/下午送/【现金】".
QString dispatchMessage(const Dispatch& d);

} // namespace orders
