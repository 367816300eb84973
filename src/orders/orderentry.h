#pragma once
// Taking a new order: the day's order numbers, what the new-order window
// offers when it opens, the customer's defaults and previous order, the
// customer's last price of a product, the line amounts and the total, and
// the quick remarks.
#include "db/database.h"
#include "platform/numtext.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace orders {

// A stored value as the order boxes show it: numbers plainly ("110", not
// "110.0"); no value gives a null text, which leaves a box as it was.
QString boxText(const db::Row& row, QStringView column);

// ---- Order numbers -------------------------------------------------------

// The day's order counter (the first row of JSQ) as the window opens.
struct OrderDay {
    bool found = false;   // JSQ has a row
    QString today;        // the day of the counter, short-date text
    qint64 lastNumber = 0;  // LSH, the day's orders so far
    QString printOption;  // PrintOpt, the station's default print option
};

// Reads the counter and starts a new day when its day is not `today`: the
// day becomes today's short-date text and the count 0. The new day is
// written only when no other station has changed the row meanwhile.
db::Result<OrderDay> openOrderDay(db::Database& conn, const QDate& today);

// "SH", the counter's day as yymmdd, "-" and the sequence with at least four
// digits: SH240305-0003. Empty when the day is no date.
QString orderNumber(const QString& dayText, qint64 sequence);

// ---- What the window offers ----------------------------------------------

// The staff names (YWY.XM) in table order.
db::Result<QStringList> staffNames(db::Database& conn);
// The product names in table order.
db::Result<QStringList> productNames(db::Database& conn);

// A customer as the window takes it over.
struct OrderCustomer {
    QString number;          // KH_NO
    QString name;            // KH_KH
    QString deliveryPerson;  // KH_YWY, the usual delivery person
};
// The first customer with this number; none when there is none.
db::Result<std::optional<OrderCustomer>> customerByNumber(db::Database& conn, const QString& number);
// The customer of a call record (the call list's "编号" and "客户名称").
db::Result<std::optional<OrderCustomer>> customerOfCall(db::Database& conn, qint64 callId);

// ---- Lines and totals ----------------------------------------------------

// One order line as its boxes hold it.
struct OrderLine {
    QString product;
    QString description;  // size or model
    QString price;
    QString num;
    QString amount;  // TotalSM, the line amount
};

// How many of the lines, in order, belong to the order: line 0 always, then
// each further line while its quantity (`num`) is a number. The empty line
// under the last product ends it. Every order window's lines follow it.
template <class Line>
int listedLineCount(const QList<Line>& lines)
{
    if (lines.isEmpty())
        return 0;
    int n = 1;
    while (n < lines.size() && platform::parseNumber(lines[n].num))
        ++n;
    return n;
}

// What the window shows after a price, a quantity or the lines changed.
struct OrderAmounts {
    // Per listed line: "Err" when the price or the quantity is no number,
    // else price x quantity to four places.
    QStringList lineAmounts;
    // The unrounded line amounts summed, then rounded to four places.
    QString total;
};
OrderAmounts orderAmounts(const QList<OrderLine>& lines);

// ---- The customer's defaults ---------------------------------------------

// What the window takes from a newly chosen customer.
struct CustomerDefaults {
    QString number;      // KH_NO as stored
    QStringList addresses;  // the main address first, then the extra ones
    // The lines of the customer's most recent order with a unit price above
    // 0.2 (every line at that date and time); or, for a customer without
    // such lines, the preferred brand at the customer's price (one line of
    // "15KG" and 1); or nothing.
    QList<OrderLine> lines;
    bool linesFromPreviousOrder = false;
};
// None when no customer has this number.
db::Result<std::optional<CustomerDefaults>> customerDefaults(db::Database& conn, const QString& customerNumber);

// The customer's newest line of a product with a unit price above 0.2;
// none when the customer never bought it at such a price.
db::Result<std::optional<OrderLine>> lastPriceLine(db::Database& conn, const QString& customerNumber,
                                                   const QString& product);

// ---- Quick remarks -------------------------------------------------------

// The remark with two blanks and the phrase added.
QString withQuickRemark(const QString& remark, const QString& phrase);
// The remark with every "  " + phrase taken out, or every phrase alone
// when `keepBlanks`.
QString withoutQuickRemark(const QString& remark, const QString& phrase, bool keepBlanks);

} // namespace orders
