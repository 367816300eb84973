#pragma once
// Print-outs of the delivery rounds: a receipt for every unprinted order of
// one district (a route), and the delivery list of every order line taken
// in a time window, sorted by district.
#include "db/database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariantList>
#include <functional>
#include <optional>

namespace delivery {

// ---- Printing by route -----------------------------------------------------

// Every district name of PQ, in stored order.
db::Result<QStringList> districtNames(db::Database& conn);

struct RouteLine {
    QString product;  // as stored in the line
    QString num;      // plain number texts
    QString price;
};

struct RouteOrder {
    qint64 id = 0;
    QString phone;    // on the customer card
    QString address;  // the order's own delivery address
    QList<RouteLine> lines;
};

// The unprinted orders of the customers of `district` taken in the range
// (two parameters, as app::dateRangeParams gives), oldest key first.
db::Result<QList<RouteOrder>> routeOrders(db::Database& conn, const QString& district, const QVariantList& range);

// The receipt of one order: phone, address, the column heads, the lines with
// the name padded to 16 display columns and the quantity to 6 characters,
// between dash lines, and a blank line after.
QString routeReceipt(const RouteOrder& order, const std::function<int(QStringView)>& displayWidth);

struct RoutePrintResult {
    int printed = 0;             // orders whose receipts went out and are now printed ones
    bool written = false;        // the printer took the receipts and the orders were marked
    QStringList receipts;        // in printing order
    std::optional<db::Error> error;
};

// Prints the route's receipts through `print` (all of them one document)
// and makes those orders printed ones, in one transaction: when the printer
// refuses the job the orders stay unprinted. A route without unprinted
// orders prints nothing and writes nothing.
RoutePrintResult printRoute(db::Database& conn, const QString& district, const QVariantList& range,
                            const std::function<int(QStringView)>& displayWidth,
                            const std::function<bool(const QStringList& receipts)>& print);

// ---- The delivery list -----------------------------------------------------

struct DeliveryListRow {
    QString time;      // Sal_DATE as stored
    QString address;   // on the customer card
    QString district;  // the customer's KH_PQ
    QString phone;
    QString product;
    QString num;       // plain number text
};

// One row per order line of the orders taken from `start` through `end`
// (both included, to the second), whatever the order's state; by district
// descending, then by the order's returned empties, then in stored order.
db::Result<QList<DeliveryListRow>> deliveryList(db::Database& conn, const QDateTime& start, const QDateTime& end);

} // namespace delivery
