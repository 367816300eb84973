#pragma once
// The reports on what went out with the deliveries: the cylinders a
// customer still owes, the safety checks made by each delivery person, the
// sales of each district and the returned goods. Typed and chosen texts
// reach the selects only as bound parameters.
#include "db/database.h"
#include "reports/reportrules.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace reports {

// ---- Owed cylinders ------------------------------------------------------

struct OwedCylinders {
    QString name;             // the customer's KH_KH
    QString address;          // the customer's KH_DZ
    QList<QStringList> rows;  // product name and owed units, after "序号"
};

QList<ListColumn> owedCylinderColumns();

// The customer whose number is `typedNumber` without the blanks around it,
// and per product of that number's order lines (every state, every date)
// the units delivered less the empties brought back, where that is not 0;
// a negative balance is listed like any other. An empty quantity or
// empties value adds nothing. None when no customer has the number.
db::Result<std::optional<OwedCylinders>> owedCylinders(db::Database& db, const QString& typedNumber);

// ---- Safety checks by delivery person ------------------------------------

QList<ListColumn> safetyCheckColumns();

// The orders carrying the safety-check flag stamped from `from` through
// `through`, both included, counted per delivery person (orders without
// one form a row with an empty name); `deliveryPerson` is the filter
// list's text ("全部" or nothing: every one). Rows: the name and the count.
db::Result<QList<QStringList>> safetyChecks(db::Database& db, const QDateTime& from, const QDateTime& through,
                                            const QString& deliveryPerson);

// ---- Sales by district ----------------------------------------------------

QList<ListColumn> districtSalesColumns();

struct DistrictSales {
    QList<QStringList> rows;  // district, money, quantity, after "序号"
    QStringList totals;       // the totals row's cells after "序号"
};

// The orders of the range (midnight after the end day included) summed by
// their customer's district as it stands now; customers without a
// district, and orders whose number matches no customer, count nowhere.
// `district` is the district list's text ("全部" or nothing: every one).
db::Result<DistrictSales> districtSales(db::Database& db, const QDate& start, const QDate& end,
                                        const QString& district);

// "全部", then every district in table order.
QStringList districtChoices(db::Database& db);

// ---- Sales returns ----------------------------------------------------------

QList<ListColumn> salesReturnColumns();

// The return lines of the range (midnight after the end day included),
// newest first, each once with its order number and the name of the
// customer its return was recorded for. A line whose order has no return
// recorded for an existing customer is left out.
db::Result<QList<QStringList>> salesReturns(db::Database& db, const QDate& start, const QDate& end);

} // namespace reports
