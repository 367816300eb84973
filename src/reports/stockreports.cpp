/*
 * Builds the four stock report views. stockReport picks a builder by view. The three dated
 * builders get a two-value range from halfOpenRange, and the current-stock builder reads the
 * product table with no dates at all. Each builder runs one query, turns every row into text cells
 * and feeds its numeric columns into Total objects, whose text becomes the line under the list.
 * stockViewOf maps a selector string to a view, and stockViewColumns gives that view's headers, so
 * a caller must use the same view for both columns and rows.
 */
#include "reports/stockreports.h"

#include "db/dates.h"
#include "reports/totals.h"

namespace reports {

namespace {

// Start of the first day, and midnight after the last, which is outside.
QVariantList halfOpenRange(const QDate& start, const QDate& end)
{
    // The queries keep values that are at least the first text and below the second. When start
    // and end are both the same day, that range is that day's text up to the next day's text.
    return {db::dateText(start), db::dateText(end.addDays(1))};
}

// "总金额:<money>  总数量:<quantity>  空瓶总数:<empties>"
QString amountsLine(const Total& money, const Total& quantity, const Total& empties)
{
    // Used by the current, in and detail views. When a total is empty, its text is empty, so its
    // caption is followed by nothing.
    return QStringLiteral("总金额:") + money.text() + QStringLiteral("  总数量:") + quantity.text()
           + QStringLiteral("  空瓶总数:") + empties.text();
}

db::Result<StockReport> currentStock(db::Database& db)
{
    auto rows = db.query(QStringLiteral("SELECT product, description, kcl, KPS, inprice FROM product ORDER BY id"));
    if (!rows)
        return rows.error();
    // The stock's worth at purchase price; a product without a stock or a
    // price adds nothing to it.
    Total money(Total::Plain, Total::Empty);
    // A count in whole units that starts at zero, so a product table with no rows still shows 0.
    Total quantity(Total::Count);
    // Shows nothing until some product has a KPS value that is a number.
    Total empties(Total::Plain, Total::Empty);
    StockReport out;
    for (const db::Row& row : *rows) {
        const QVariant stock = row.value(u"kcl");
        out.rows.append({cellText(row.value(u"product")), cellText(row.value(u"description")), cellText(stock),
                         cellText(row.value(u"KPS"))});
        // A stock that is not a number adds nothing to the quantity, but its row is still listed.
        quantity.add(stock);
        const std::optional<double> count = numberOf(stock);
        const std::optional<double> price = numberOf(row.value(u"inprice"));
        // A stock of 3 at a price of 2.5 adds 7.5. If no row has both values, money stays empty
        // and the amount after "总金额:" is blank.
        if (count && price)
            money.add(std::optional<double>(*count * *price));
        empties.add(row.value(u"KPS"));
    }
    out.totalsLine = amountsLine(money, quantity, empties);
    return out;
}

db::Result<StockReport> stockOut(db::Database& db, const QVariantList& range)
{
    auto rows = db.query(QStringLiteral("SELECT productname, sum(num) FROM SalesMX WHERE Sal_DATE >= ? AND Sal_DATE < ? "
                                        "GROUP BY productname ORDER BY productname"),
                         range);
    if (!rows)
        return rows.error();
    Total quantity(Total::Count);
    StockReport out;
    for (const db::Row& row : *rows) {
        // Read by position because the sum(num) column has no name.
        out.rows.append({cellText(row.value(0)), cellText(row.value(1))});
        quantity.add(row.value(1));
    }
    // The out view has only a quantity subtotal, with no money or empties.
    out.totalsLine = QStringLiteral("小计：") + quantity.text();
    return out;
}

db::Result<StockReport> stockIn(db::Database& db, const QVariantList& range)
{
    // Amounts summed in ten-thousandths, whole numbers, so that many lines
    // add up to their four decimals exactly.
    auto rows = db.query(QStringLiteral("SELECT productname, sum(round(unitprice * 10000)) / 10000.0, sum(num), "
                                        "sum(Hpnum) FROM JhMX WHERE JH_DATE >= ? AND JH_DATE < ? "
                                        "GROUP BY productname ORDER BY productname"),
                         range);
    if (!rows)
        return rows.error();
    // The query already returns the amounts in ten-thousandths, and Money keeps the running sum to
    // four decimals, so the addition adds no drift.
    Total money(Total::Money);
    Total quantity(Total::Count);
    Total empties(Total::Plain);
    StockReport out;
    for (const db::Row& row : *rows) {
        // Also read by position: name, amount, quantity, returned empties.
        out.rows.append({cellText(row.value(0)), cellText(row.value(1)), cellText(row.value(2)),
                         cellText(row.value(3))});
        money.add(row.value(1));
        quantity.add(row.value(2));
        empties.add(row.value(3));
    }
    out.totalsLine = amountsLine(money, quantity, empties);
    return out;
}

db::Result<StockReport> stockInDetail(db::Database& db, const QVariantList& range)
{
    // Within one date, rowid keeps the lines in a fixed order, so repeated runs list them the same
    // way.
    auto rows = db.query(QStringLiteral("SELECT JH_DATE, GYS_ID, productname, unitprice, num, Hpnum FROM JhMX "
                                        "WHERE JH_DATE >= ? AND JH_DATE < ? ORDER BY JH_DATE DESC, rowid"),
                         range);
    if (!rows)
        return rows.error();
    Total money(Total::Money);
    Total quantity(Total::Count);
    // Unlike the quantity, the empties total stays blank until a line has a numeric Hpnum.
    Total empties(Total::Plain, Total::Empty);
    StockReport out;
    for (const db::Row& row : *rows) {
        out.rows.append({dateTimeCell(row.value(u"JH_DATE")), cellText(row.value(u"GYS_ID")),
                         cellText(row.value(u"productname")), cellText(row.value(u"unitprice")),
                         cellText(row.value(u"num")), cellText(row.value(u"Hpnum"))});
        // The amount total adds each line's unitprice, which is the same value shown under the 总金额
        // header.
        money.add(row.value(u"unitprice"));
        quantity.add(row.value(u"num"));
        empties.add(row.value(u"Hpnum"));
    }
    out.totalsLine = amountsLine(money, quantity, empties);
    return out;
}

} // namespace

// Only "7", "8" and "9" pick a dated view. "6", an empty string or any other text gives the
// current stock.
StockView stockViewOf(const QString& selector)
{
    if (selector == QLatin1String("7"))
        return StockView::Out;
    if (selector == QLatin1String("8"))
        return StockView::In;
    if (selector == QLatin1String("9"))
        return StockView::InDetail;
    return StockView::Current;
}

// The headers include 序号, so each view has one header more than the cells in its StockReport rows.
QList<ListColumn> stockViewColumns(StockView view)
{
    switch (view) {
    case StockView::Current:
        return {{QStringLiteral("序号"), 800},
                {QStringLiteral("产品名"), 2000},
                {QStringLiteral("规格型号"), 2000},
                {QStringLiteral("库存量"), 900},
                {QStringLiteral("空瓶数"), 900}};
    case StockView::Out:
        return {{QStringLiteral("序号"), 900}, {QStringLiteral("产品名"), 2000}, {QStringLiteral("出库量"), 2000}};
    case StockView::In:
        return {{QStringLiteral("序号"), 500},
                {QStringLiteral("产品名"), 1600},
                {QStringLiteral("进货金额"), 1200},
                {QStringLiteral("进货量"), 1000},
                {QStringLiteral("回瓶"), 1000}};
    case StockView::InDetail:
        return {{QStringLiteral("序号"), 900},   {QStringLiteral("日期"), 2000},   {QStringLiteral("供应商"), 1500},
                {QStringLiteral("产品"), 1000},  {QStringLiteral("总金额"), 1000}, {QStringLiteral("进货量"), 1000},
                {QStringLiteral("回瓶数"), 1000}};
    }
    // Reached only for a value outside the four enumerators.
    return {};
}

// For the current-stock view, start and end are ignored.
db::Result<StockReport> stockReport(db::Database& db, StockView view, const QDate& start, const QDate& end)
{
    switch (view) {
    case StockView::Current:
        return currentStock(db);
    case StockView::Out:
        return stockOut(db, halfOpenRange(start, end));
    case StockView::In:
        return stockIn(db, halfOpenRange(start, end));
    case StockView::InDetail:
        return stockInDetail(db, halfOpenRange(start, end));
    }
    // Reached only for a value outside the four enumerators, and gives an empty report.
    return StockReport{};
}

} // namespace reports
