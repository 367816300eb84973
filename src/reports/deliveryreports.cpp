#include "reports/deliveryreports.h"

#include "db/dates.h"
#include "reports/salesreports.h"

namespace reports {

// ---- Owed cylinders ------------------------------------------------------

QList<ListColumn> owedCylinderColumns()
{
    return {{QStringLiteral("序号"), 500}, {QStringLiteral("商品名称"), 1500}, {QStringLiteral("欠瓶数"), 1000}};
}

db::Result<std::optional<OwedCylinders>> owedCylinders(db::Database& db, const QString& typedNumber)
{
    // Both the customer and the lines are found by the trimmed number, so
    // a blank typed before or after it finds the customer whose lines are
    // listed, never a customer without the lines or lines without one.
    const QString number = typedNumber.trimmed();
    auto customer = db.queryOne(
        QStringLiteral("SELECT KH_KH, KH_DZ FROM company WHERE KH_NO = ? ORDER BY KH_ID LIMIT 1"), {number});
    if (!customer)
        return customer.error();
    if (!*customer)
        return std::optional<OwedCylinders>();
    OwedCylinders out;
    out.name = (*customer)->text(u"KH_KH");
    out.address = (*customer)->text(u"KH_DZ");
    // total() reads a product whose lines hold no empties value as none
    // brought back, where sum() would make its whole balance unknown.
    auto lines = db.query(QStringLiteral("SELECT productname, total(num) - total(Hpnum) AS owed FROM SalesMX "
                                         "WHERE KH_NO = ? GROUP BY productname ORDER BY productname"),
                          {number});
    if (!lines)
        return lines.error();
    for (const db::Row& line : *lines) {
        const double owed = line.toDouble(u"owed");
        if (owed != 0)
            out.rows.append({line.text(u"productname"), numberCell(owed)});
    }
    return std::optional<OwedCylinders>(std::move(out));
}

// ---- Safety checks by delivery person ------------------------------------

QList<ListColumn> safetyCheckColumns()
{
    return {{QStringLiteral("序号"), 500}, {QStringLiteral("配送员"), 1500}, {QStringLiteral("冼机数"), 1000}};
}

db::Result<QList<QStringList>> safetyChecks(db::Database& db, const QDateTime& from, const QDateTime& through,
                                            const QString& deliveryPerson)
{
    // An order without a delivery person may hold no value or an empty
    // text; both are the one row without a name.
    QString sql = QStringLiteral("SELECT coalesce(Sal_YWY, '') AS ywy, count(Sal_ID) AS checks FROM Sales "
                                 "WHERE Sal_XJ <> 0 AND Sal_DATE >= ? AND Sal_DATE <= ?");
    QVariantList params{db::dateTimeText(from), db::dateTimeText(through)};
    if (const auto person = filterChoice(deliveryPerson)) {
        sql += QStringLiteral(" AND Sal_YWY = ?");
        params.append(*person);
    }
    sql += QStringLiteral(" GROUP BY coalesce(Sal_YWY, '') ORDER BY ywy");
    auto rows = db.query(sql, params);
    if (!rows)
        return rows.error();
    QList<QStringList> out;
    for (const db::Row& row : *rows)
        out.append({row.text(u"ywy"), cellText(row.value(u"checks"))});
    return out;
}

// ---- Sales by district ----------------------------------------------------

QList<ListColumn> districtSalesColumns()
{
    return {{QStringLiteral("序号"), 1000},
            {QStringLiteral("片区"), 1500},
            {QStringLiteral("金额"), 1800},
            {QStringLiteral("数量"), 1800}};
}

db::Result<DistrictSales> districtSales(db::Database& db, const QDate& start, const QDate& end,
                                        const QString& district)
{
    QString sql = QStringLiteral("SELECT c.KH_PQ AS district, %1 AS ZJE, sum(s.TotalNum) AS ZSL "
                                 "FROM Sales s JOIN company c ON c.KH_NO = s.KH_NO "
                                 "WHERE c.KH_PQ <> '' AND s.Sal_DATE >= ? AND s.Sal_DATE <= ?")
                      .arg(moneySumSql(QStringLiteral("s.totlemoney")));
    QVariantList params = rangeThroughEndDayParams(start, end);
    if (const auto chosen = filterChoice(district)) {
        sql += QStringLiteral(" AND c.KH_PQ = ?");
        params.append(*chosen);
    }
    sql += QStringLiteral(" GROUP BY c.KH_PQ ORDER BY c.KH_PQ");
    auto rows = db.query(sql, params);
    if (!rows)
        return rows.error();
    DistrictSales out;
    Sum money;
    Sum quantity;
    for (const db::Row& row : *rows) {
        money.add(row.value(u"ZJE"));
        quantity.add(row.value(u"ZSL"));
        out.rows.append({row.text(u"district"), cellText(row.value(u"ZJE")), cellText(row.value(u"ZSL"))});
    }
    out.totals = {kTotalsCaption, numberCell(money.value()), numberCell(quantity.value())};
    return out;
}

QStringList districtChoices(db::Database& db)
{
    QStringList items{kAllChoice};
    if (auto rows = db.query(QStringLiteral("SELECT PQ FROM PQ ORDER BY rowid"))) {
        for (const db::Row& row : *rows)
            items.append(row.text(u"PQ"));
    }
    return items;
}

// ---- Sales returns ----------------------------------------------------------

QList<ListColumn> salesReturnColumns()
{
    return {{QStringLiteral("序号"), 500},   {QStringLiteral("退单时间"), 2000}, {QStringLiteral("单号"), 1800},
            {QStringLiteral("客户"), 2500},  {QStringLiteral("商品名"), 1500},  {QStringLiteral("单价"), 800},
            {QStringLiteral("数量"), 800},   {QStringLiteral("小计"), 800}};
}

db::Result<QList<QStringList>> salesReturns(db::Database& db, const QDate& start, const QDate& end)
{
    // An order returned twice has two headers under one number; a line
    // joined to every header would be listed once per header, so each line
    // takes the customer of the first header whose customer exists.
    const QString sql = QStringLiteral(
        "SELECT m.\"退货时间\" AS at, m.\"单号\" AS no, "
        "(SELECT c.KH_KH FROM BackStore b JOIN company c ON c.KH_ID = b.\"客户\" "
        " WHERE b.\"单号\" = m.\"单号\" ORDER BY b.rowid LIMIT 1) AS customer, "
        "m.\"产品名\" AS product, m.\"单价\" AS price, m.\"数量\" AS quantity, m.\"小计\" AS amount "
        "FROM BackstoreMX m WHERE m.\"退货时间\" >= ? AND m.\"退货时间\" <= ? "
        "AND EXISTS (SELECT 1 FROM BackStore b JOIN company c ON c.KH_ID = b.\"客户\" WHERE b.\"单号\" = m.\"单号\") "
        "ORDER BY m.\"退货时间\" DESC, m.rowid");
    auto rows = db.query(sql, rangeThroughEndDayParams(start, end));
    if (!rows)
        return rows.error();
    QList<QStringList> out;
    out.reserve(rows->size());
    for (const db::Row& row : *rows) {
        out.append({dateTimeCell(row.value(u"at")), row.text(u"no"), row.text(u"customer"), row.text(u"product"),
                    cellText(row.value(u"price")), cellText(row.value(u"quantity")), cellText(row.value(u"amount"))});
    }
    return out;
}

} // namespace reports
