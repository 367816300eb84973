#pragma once
// Purchase orders: the purchase number, the line list with its amounts and
// returned empties, and the save that stores the order, adds the stock and
// moves the supplier's running figures, all in one transaction.
#include "db/database.h"
#include "goods/stamp.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace goods {

// "JH", the last two digits of the year, then month, day, hour, minute and
// second without leading zeros. Not unique: 11 January and 1 November at
// the same time give the same number.
QString purchaseNumber(const QDateTime& moment);

// One line of a purchase as its boxes hold it.
struct PurchaseLine {
    QString product;
    QString description;
    QString price;
    QString num;
    QString amount;    // TotalSM, the line amount
    QString returned;  // Hpnum, empties handed back on the line
};

// How many of the lines, given in order, the line list takes: line 0
// always, then each further line while its trimmed quantity is a number.
// The empty line under the last pick ends it.
int lineListLength(const QList<PurchaseLine>& lines);

// What the window shows after a price or a quantity changed.
struct PurchaseAmounts {
    QStringList lineAmounts;  // per listed line: "Err", or price x quantity to three places
    QString total;            // the unrounded line amounts summed, then rounded to three places
    QString quantity;         // the numeric quantities summed, whatever the prices hold
};
PurchaseAmounts purchaseAmounts(const QList<PurchaseLine>& lines);

// The returned empties of the listed lines summed; a line whose text is no
// number adds nothing.
QString returnedEmptiesSum(const QList<PurchaseLine>& lines);

// A purchase as the window holds it when the operator saves: every text as
// typed or computed.
struct Purchase {
    QString number;    // Sal_NO
    QString supplier;  // GYS_MC
    QString date;      // Sal_Date
    QString total;     // totalMx
    QString paid;      // receivemoney
    QString remark;    // Sal_BZ
    QString returned;  // HT
    QList<PurchaseLine> lines;  // every line the window has, in order
};

enum class PurchaseOutcome {
    Saved,
    NoSupplier,   // the supplier's name is blank: "供应商不能为空"
    BadReturned,  // HT is no number: "回瓶数非法"
    Refused,      // a box holds what the purchase cannot keep
    Failed,       // nothing was written
};

struct PurchaseResult {
    PurchaseOutcome outcome = PurchaseOutcome::Failed;
    QString refusal;  // the operator's message for a refusal, naming the box
    QString indexflag;
    db::Error error;
};

// The refusals of a save that need no database, in their order: the
// supplier, the returned empties, the date, the total, the amount paid and
// the amount of each listed line that is not blank. Saved (and no message)
// when all pass.
struct PurchaseRefusal {
    PurchaseOutcome outcome = PurchaseOutcome::Saved;
    QString message;
};
PurchaseRefusal checkPurchase(const Purchase& purchase);

// Stores the header in Jhd and the listed lines in JhMX under a new
// `indexflag` (drawn again while another purchase holds it), adds each
// line's quantity to the stock of the products of its name and, for a
// returnable product, takes the line's returned empties out of the empties
// stock; then moves the figures of the first supplier of that name: owed
// cylinders by the returnable quantity less HT rounded to a whole number,
// the unpaid amount by total less paid (only for "现金" and "月结"), the
// accumulated purchases by the total and the total quantity by the lines'
// quantities. A stored figure with no value counts as 0. A value a column
// cannot hold refuses the whole purchase, naming its box; any failure of
// the database undoes everything.
PurchaseResult savePurchase(db::Database& conn, const Purchase& purchase, const QDateTime& moment,
                            const FiveDigitDraw& draw = drawFiveDigits);

} // namespace goods
