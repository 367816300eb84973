#pragma once
// Sales returns of orders not yet closed: finding the order by its number,
// the amounts of the returned rows, and the save that records the return
// and takes the returned quantities off the order and its lines.
//
// An order that is not closed has moved no stock and no money balance yet
// (closing does that), so a return moves neither: it records itself in
// BackStore and BackstoreMX, lowers or removes the order and its lines, and
// moves the customer's points and quantity bought by what the order then
// counts for less, all in one transaction. Each row of the window is tied
// to its own order line by the line's row id, so an order holding one
// product on two lines has each line lowered once.
#include "db/database.h"
#include "orders/orderasloaded.h"

#include <QList>
#include <QString>
#include <optional>

namespace delivery {

struct ReturnLine {
    qint64 line = 0;       // the SalesMX row
    QString product;       // the product's own name
    QString description;   // its size or model
    QString price;         // plain number texts
    QString num;           // the ordered quantity
    QString amount;        // the stored line amount
};

struct ReturnOrder {
    qint64 id = 0;              // Sal_ID
    QString number;             // Sal_NO
    std::optional<qint64> customerId;  // none when no card has the order's customer number
    QString customerName;
    QString total;              // the stored order total, plain number text
    QList<ReturnLine> lines;    // lines whose product still exists, in stored order
    orders::OrderAsLoaded asLoaded;  // the order as the lookup read it
};

enum class LookupOutcome { Found, NotFound, Closed };

struct ReturnLookup {
    LookupOutcome outcome = LookupOutcome::NotFound;
    ReturnOrder order;
};

// The order whose number is exactly `number` (blanks and all).
db::Result<ReturnLookup> lookupReturnOrder(db::Database& conn, const QString& number);

// The amounts of the rows (price and quantity texts) and their total, as
// the window shows them: price x quantity to three places, "Err" for a row
// whose price or quantity is no number (it adds nothing); an empty quantity
// counts as 0. The sum stops before a row after the first whose quantity
// is no number: `amounts` holds the rows taken, the others keep what they
// showed.
struct ReturnAmounts {
    QStringList amounts;
    QString total;
};
ReturnAmounts returnAmounts(const QList<QPair<QString, QString>>& priceAndNum);

// A quantity box as the save reads it: empty is 0, no number is none.
std::optional<double> returnQuantity(const QString& text);

struct ReturnRow {
    qint64 line = 0;
    QString product;
    QString description;
    QString price;
    QString num;
    QString amount;
};

struct SalesReturn {
    qint64 orderId = 0;
    QString orderNumber;
    std::optional<qint64> customerId;
    QString time;     // the time box
    QString total;    // the total box
    QString remark;
    QList<ReturnRow> rows;
    double pointsRate = 0;
    // The order as the window's lookup read it: when another station has
    // changed it in any way since, the save is refused with nothing written.
    orders::OrderAsLoaded asLoaded;
};

enum class ReturnOutcome { Saved, BadQuantity, BadTotal, NoCustomer, NotFound, Closed, Changed, TooMany, Failed };

struct ReturnResult {
    ReturnOutcome outcome = ReturnOutcome::Failed;
    bool orderRemoved = false;
    QString product;  // TooMany: the row that returns more than its line holds
    int row = 0;      // BadQuantity, TooMany: the row, counted from 1
    db::Error error;
};

// The checks of the window's boxes before anything is read: BadQuantity
// for a row whose quantity is not a whole number of units from 0 up (empty
// is 0), BadTotal for a total that is empty, "0" or no number, NoCustomer
// without a customer key.
std::optional<ReturnResult> checkReturn(const SalesReturn& r);

// Checks the quantities, the total and the customer, then in one
// transaction: the BackStore row, one BackstoreMX row per row returning
// more than 0, the order's quantity and total lowered (the order and all its
// lines removed when its total comes to 0), each returned line lowered by
// its row's quantity with its amount at its unit price times what is left
// (removed when it comes to 0), and the customer's points and quantity
// bought moved by the order's change. An order closed or removed since it
// was looked up, or a row returning more than its line holds now, is
// refused with nothing written.
ReturnResult saveReturn(db::Database& conn, const SalesReturn& r);

// The messages of the window.
QString returnNotFoundText();
QString returnClosedText();
QString returnBadTotalText();
QString returnNoCustomerText();
QString returnSavedText();
QString returnChangedText();
QString returnTooManyText(int row, const QString& product);
QString returnBadQuantityText(int row);

} // namespace delivery
