#pragma once
// Closing delivered orders: what the close-order window opens with, the
// amounts it keeps up to date while the operator types, the closing of one
// order from what the operator entered, and the closing of a batch of
// ticked orders taken as delivered exactly as ordered. Each closing of an
// order is one transaction: the order, its lines, the stock and the
// customer's balances are written together or not at all.
#include "db/database.h"
#include "orders/orderasloaded.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>

namespace delivery {

// A stored number in the plain form the windows and messages show (110,
// 12.5); empty for no value.
QString storedNumberText(const db::Row& row, QStringView column);

// The seven payment methods, in the order the close-order window lists them.
QStringList paymentMethods();

// ---- Opening the close-order window ------------------------------------

// One order line as the window shows it.
struct OpenLine {
    qint64 line = 0;          // the SalesMX row, so a window row writes its own line
    QString productname;      // as stored in the line
    QString product;          // the product's own name
    QString description;      // the product's size or model
    QString price;            // plain number texts; empty for no value
    QString num;
    QString returnedKind;     // the line's Hpname, else its product
    QString returnedCount;    // the ordered quantity, "0" for a product that is not returnable
};

struct OpenOrder {
    qint64 id = 0;
    QString number;           // Sal_NO
    QString customerNo;       // KH_NO
    qint64 state = 0;         // Odstate; no value reads as 0
    QString deliveryPerson;   // Sal_YWY
    QString customerMethod;   // KH_SKFS of the customer
    QString commission;       // KH_SSTC as text; empty when the customer has none
    QString tickets;          // tickets still to collect: TotalNum - SP for a gas-ticket customer, else "0"
    double received = 0;      // receivemoney: what was already taken for the order, at entry or since
    QList<OpenLine> lines;    // lines whose product still exists, in stored order
    orders::OrderAsLoaded asLoaded;  // the order as read at the same moment
};

// The order with its customer and its lines; none when no order has this key.
db::Result<std::optional<OpenOrder>> readOrderToClose(db::Database& conn, qint64 orderId);
// Every staff name, every product name, in stored order.
db::Result<QStringList> staffNames(db::Database& conn);
db::Result<QStringList> productNames(db::Database& conn);

// "回单(订号号:<order number>/客户编号:<customer number>)".
QString closeWindowCaption(const OpenOrder& order);
// The methods after which the window opens with nothing received.
bool receivesNothingAtOnce(const QString& method);

// ---- The window's running totals -----------------------------------------

// A line row of the window as its boxes hold it.
struct RowText {
    QString num;      // ordered
    QString Snum;     // delivered
    QString Price;
    QString HpNum;    // returned empties
    QString TC;       // residue refund
};

// The returned empties of the rows: row 0, then each further row while its
// ordered quantity is a number; a count that is no number adds nothing.
QString returnedEmptiesTotal(const QList<RowText>& rows);
// The amount due: delivered x price - refund over row 0 and each further
// row while its delivered quantity is a number; a row where one of the three
// is no number adds nothing. Rounded to four places.
QString amountDue(const QList<RowText>& rows);
// The amount the window puts into its received box for a closing by
// `method`: nothing for the methods that pay later; else what is still to
// collect, the amount due less what the order already received, never
// below 0 (a closing adds what it receives to what the order held).
QString proposedAmount(const QString& method, const QList<RowText>& rows, double received);

// ---- Closing one order ---------------------------------------------------

struct ClosingRow {
    qint64 line = 0;            // the SalesMX row the window row was opened on
    QString lineProduct;        // its productname and ordered quantity when the window opened
    QString lineNum;
    QString product;            // the boxes
    QString num;
    QString Snum;
    QString Price;
    QString HP;
    QString HpNum;
    QString SalTC;
    QString TC;
};

struct Closing {
    qint64 orderId = 0;
    QString SK;       // received, deposit not included
    QString HT;       // returned empties of the order
    QString sp;       // tickets collected
    QString SYJ;      // deposit money taken
    QString YTS;      // deposit cylinders taken
    QString ZPH;      // numbers of the full cylinders handed over
    QString KPH;      // numbers of the empty cylinders taken back
    QString method;   // payment method of this closing
    QString deliveryPerson;
    QList<ClosingRow> rows;
    double pointsRate = 0;
    // The order as the window opened it: a closing of an order another
    // station has changed since would write the window's old figures.
    orders::OrderAsLoaded asLoaded;
};

// The first entry the closing cannot use, as the message the operator
// gets; none when every entry can be used. Blank amounts received and
// returned empties are refused too: the window puts "0" into them first.
std::optional<QString> closingRefusal(const Closing& closing);

enum class ClosingOutcome {
    Closed,
    Refused,        // an entry is no number: `message`
    NoOrder,        // no order has the key
    AlreadyClosed,  // the order was closed meanwhile
    OrderChanged,   // the order is no longer the one the window opened
    Failed,         // the database refused: `error`; nothing was written
};

struct ClosingResult {
    ClosingOutcome outcome = ClosingOutcome::Failed;
    QString message;
    db::Error error;
};

// Settles the order: state closed, its lines rewritten from their rows (a
// quantity delivered other than the ordered one replaces it), the order's
// total (the closing amount, refunds taken off), received money, empties,
// tickets, method, delivery person and remark updated; then stock and the
// customer's figures move by what the closed order does less what the open
// one did, and the deposit taken goes onto the customer's card.
ClosingResult closeOrder(db::Database& conn, const Closing& closing);

// ---- Batch closing -------------------------------------------------------

struct BatchResult {
    int closed = 0;
    double received = 0;          // brought back: what was still to pay on the orders of the methods that pay at once
    double returnedEmpties = 0;   // returnable units of every order closed
    double tickets = 0;           // returnable units of the gas-ticket orders
    bool stoppedAtClosedOrder = false;  // a ticked order was closed already, or is gone
    std::optional<db::Error> error;     // the order the run stopped at could not be written
    qint64 failedOrder = 0;
};

// Closes the orders (by key) in turn, each as delivered exactly as ordered
// with every returnable unit's empty back, paid by its customer's current
// method: one that pays at once ends with its whole total received, one
// that pays later keeps what it received and is charged the rest. Stops at
// the first order that is closed already or gone, or that the database
// refuses. Each order is one transaction, stock and the
// customer's figures moving by what the closed order does less what it did.
BatchResult closeBatch(db::Database& conn, const QList<qint64>& orders, double pointsRate);

// "批量回单完成，总收款：￥<money>  总回桶：<empties>  总收票：<tickets>".
QString batchSummary(const BatchResult& result);

// ---- Test hook -----------------------------------------------------------

// Called at named points inside a closing's transaction ("lines",
// "customer", "order"), so a test can stop the process there. An empty
// function removes it.
void setClosingStepHook(std::function<void(QStringView step)> hook);

} // namespace delivery
