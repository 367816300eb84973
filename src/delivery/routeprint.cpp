/*
 * Reads districts, route orders and delivery rows from PQ, Sales, SalesMX and company, and turns
 * orders into receipt text. printRoute ties these together inside one transaction: it reads the
 * route with routeOrders and builds each receipt with routeReceipt. It also sets each order's
 * Odstate to 1, then calls the print callback, and commits only when the callback accepts.
 * kFirstCard is shared by the route and delivery-list queries so that each order joins exactly one
 * customer card.
 */
#include "delivery/routeprint.h"

#include "db/dates.h"
#include "delivery/closing.h"

namespace delivery {

namespace {

// The dash line drawn under the column heads and again after the lines.
const QString kRule = QString(28, QLatin1Char('-'));

// An order's customer is the first card of its number, so that two cards
// sharing a number neither print an order twice nor list its lines twice.
const char* const kFirstCard = "b.KH_ID = (SELECT min(c.KH_ID) FROM company c WHERE c.KH_NO = a.KH_NO)";

// The width is passed in apart from the text so that a measured display width can be used. For
// example, a name measuring 10 columns with a target of 16 gets 6 blanks; a text at or past the
// target gets none.
QString padded(const QString& text, int width, int target)
{
    return text + QString(qMax(0, target - width), QLatin1Char(' '));
}

} // namespace

db::Result<QStringList> districtNames(db::Database& conn)
{
    db::Result<QList<db::Row>> rows = conn.query(QStringLiteral("SELECT PQ FROM PQ ORDER BY rowid"));
    // Any failure returns the error instead of a partial list.
    if (!rows)
        return rows.error();
    QStringList out;
    for (const db::Row& r : *rows)
        out.append(r.text(u"PQ"));
    return out;
}

db::Result<QList<RouteOrder>> routeOrders(db::Database& conn, const QString& district, const QVariantList& range)
{
    // The range gives two values, start and end, both included; a missing value becomes a null
    // parameter.
    db::Result<QList<db::Row>> orders = conn.query(
        QStringLiteral("SELECT a.Sal_ID, a.KH_DZ, a.indexflag, b.KH_DH FROM Sales a INNER JOIN company b ON %1 "
                       "WHERE a.Odstate = 0 AND b.KH_PQ = ? AND a.Sal_DATE >= ? AND a.Sal_DATE <= ? "
                       "ORDER BY a.Sal_ID")
            .arg(QLatin1String(kFirstCard)),
        {district, range.value(0), range.value(1)});
    if (!orders)
        return orders.error();
    QList<RouteOrder> out;
    for (const db::Row& o : *orders) {
        RouteOrder order;
        order.id = o.toInt(u"Sal_ID");
        order.phone = o.text(u"KH_DH");
        order.address = o.text(u"KH_DZ");
        // One query per order for its lines; if any of them fails, the whole route fails.
        db::Result<QList<db::Row>> lines = conn.query(
            QStringLiteral("SELECT productname, num, price FROM SalesMX WHERE indexflag = ? ORDER BY rowid"),
            {o.value(u"indexflag")});
        if (!lines)
            return lines.error();
        for (const db::Row& l : *lines)
            order.lines.append({l.text(u"productname"), storedNumberText(l, u"num"), storedNumberText(l, u"price")});
        out.append(order);
    }
    return out;
}

QString routeReceipt(const RouteOrder& order, const std::function<int(QStringView)>& displayWidth)
{
    QString s;
    s += QStringLiteral("电话：") + order.phone + QLatin1Char('\n');
    s += QStringLiteral("地址：") + order.address + QLatin1Char('\n');
    s += QStringLiteral(" 商品名称") + QStringLiteral("      数量") + QStringLiteral("  单价") + QLatin1Char('\n');
    s += kRule + QLatin1Char('\n');
    for (const RouteLine& line : order.lines) {
        // The name is measured without its outer blanks, as the receipts of
        // the office always measured it.
        s += padded(line.product, displayWidth(line.product.trimmed()), 16) + padded(line.num, int(line.num.size()), 6)
             + line.price + QLatin1Char('\n');
    }
    s += kRule + QStringLiteral("\n\n");
    return s;
}

RoutePrintResult printRoute(db::Database& conn, const QString& district, const QVariantList& range,
                            const std::function<int(QStringView)>& displayWidth,
                            const std::function<bool(const QStringList&)>& print)
{
    RoutePrintResult result;
    // Every return before the commit leaves the marks made below uncommitted.
    db::Transaction tx(conn);
    if (!tx.ok()) {
        result.error = tx.status().error();
        return result;
    }
    db::Result<QList<RouteOrder>> orders = routeOrders(conn, district, range);
    if (!orders) {
        result.error = orders.error();
        return result;
    }
    // An empty route reports success with printed at 0, and the print callback is never called.
    if (orders->isEmpty()) {
        result.written = true;
        return result;
    }
    for (const RouteOrder& order : *orders) {
        result.receipts.append(routeReceipt(order, displayWidth));
        // Only an order still unprinted is marked, so that a closed one is
        // never reopened.
        db::Result<int> marked =
            conn.exec(QStringLiteral("UPDATE Sales SET Odstate = 1 WHERE Sal_ID = ? AND Odstate = 0"), {order.id});
        if (!marked) {
            result.error = marked.error();
            return result;
        }
    }
    // The receipts go out while the marks wait: a refused job leaves the
    // orders unprinted.
    if (print && !print(result.receipts))
        return result;
    if (db::Status s = tx.commit(); !s) {
        result.error = s.error();
        return result;
    }
    // Counts every order read, including any whose mark changed no row.
    result.printed = int(orders->size());
    result.written = true;
    return result;
}

db::Result<QList<DeliveryListRow>> deliveryList(db::Database& conn, const QDateTime& start, const QDateTime& end)
{
    // There is no state filter here, so printed and closed orders appear as well. The bounds are
    // converted with db::dateTimeText so they compare with the stored Sal_DATE text.
    db::Result<QList<db::Row>> rows = conn.query(
        QStringLiteral("SELECT a.Sal_DATE, b.KH_PQ, b.KH_DZ, b.KH_DH, m.productname, m.num FROM SalesMX m "
                       "INNER JOIN Sales a ON a.indexflag = m.indexflag INNER JOIN company b ON %1 "
                       "WHERE a.Sal_DATE >= ? AND a.Sal_DATE <= ? "
                       "ORDER BY b.KH_PQ DESC, a.HT ASC, a.Sal_ID, m.rowid")
            .arg(QLatin1String(kFirstCard)),
        {db::dateTimeText(start), db::dateTimeText(end)});
    if (!rows)
        return rows.error();
    QList<DeliveryListRow> out;
    for (const db::Row& r : *rows)
        out.append({r.text(u"Sal_DATE"), r.text(u"KH_DZ"), r.text(u"KH_PQ"), r.text(u"KH_DH"), r.text(u"productname"),
                    storedNumberText(r, u"num")});
    return out;
}

} // namespace delivery
