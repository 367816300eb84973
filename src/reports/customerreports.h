#pragma once
// The customer lists below their windows: every open account with its
// balances, the monthly accounts whose collection day comes a given number
// of days from today, and the customers whose last delivery lies further
// back than their order interval. Read only; the day of "today" is given,
// so each list can be made for any day.
#include "db/database.h"
#include "reports/reportrules.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace reports {

// A list of customers with its totals row. Each row's cells follow "序号";
// the customer's KH_ID is the last. The totals row holds every cell, its
// first (the running number) and its id empty.
struct CustomerList {
    QList<QStringList> rows;
    QStringList totals;
};

inline const QString kCustomerTotalsCaption = QStringLiteral("总计：");

// ---- The customer report ------------------------------------------------------

// The open accounts, the newest customer first, without the unlisted
// caller; totals of the deposit, owed cylinders, arrears, tickets held,
// points and quantity bought.
QList<ListColumn> customerReportColumns();
db::Result<CustomerList> customerReport(db::Database& db);

// ---- The customer reminders ----------------------------------------------------

// The collection day `daysAhead` days from a day of the month: the sum,
// rounded to a whole day (a half to the even day), with 30 added once when
// it falls below 0; past the month's end it stays as it is. A text that is
// no number, or a sum outside -32768 to 32767, gives day 0.
int collectionTargetDay(int dayOfMonth, const QString& daysAhead);

// The monthly accounts ("月结") still open whose collection day, as typed on
// the card, is the target day written plainly ("5", never "05"); the
// newest customer first, with totals of the deposit, owed cylinders,
// arrears and tickets held.
QList<ListColumn> collectionDayColumns();
db::Result<CustomerList> collectionDayList(db::Database& db, const QDate& today, const QString& daysAhead);

// The date at the start of a last-delivery text ("2024-03-05 15KG..."):
// its first ten characters as far as they are digits, "-" or "/".
QString lastDeliveryDate(const QString& lastDelivery);

// The open accounts with an order interval whose last delivery lies at
// least (interval - daysAhead) days back, newest customer first; a
// customer whose last delivery or `daysAhead` cannot be read as a date or
// a number is listed without its days over. No totals row.
QList<ListColumn> overdueColumns();
db::Result<QList<QStringList>> overdueList(db::Database& db, const QDate& today, const QString& daysAhead);

} // namespace reports
