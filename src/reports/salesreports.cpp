#include "reports/salesreports.h"

#include "db/dates.h"
#include "db/gridrows.h"
#include "main/commands.h"
#include "platform/dateformats.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>

namespace reports {

namespace {

// ---- Time views: one sum per day, month or year --------------------------------

QDate periodStart(SalesView view, const QDate& day)
{
    switch (view) {
    case SalesView::Day:
        return day;
    case SalesView::Month:
        return QDate(day.year(), day.month(), 1);
    default:
        return QDate(day.year(), 1, 1);
    }
}

QDate nextPeriod(SalesView view, const QDate& start)
{
    switch (view) {
    case SalesView::Day:
        return start.addDays(1);
    case SalesView::Month:
        return start.addMonths(1);
    default:
        return start.addYears(1);
    }
}

QDate previousPeriod(SalesView view, const QDate& start)
{
    switch (view) {
    case SalesView::Day:
        return start.addDays(-1);
    case SalesView::Month:
        return start.addMonths(-1);
    default:
        return start.addYears(-1);
    }
}

QString periodLabel(SalesView view, const QDate& start)
{
    switch (view) {
    case SalesView::Day:
        return platform::shortDateText(start);
    case SalesView::Month:
        return QString::number(start.year()) + QLatin1Char('-') + QString::number(start.month()) + QStringLiteral("月");
    default:
        return QString::number(start.year()) + QStringLiteral("年");
    }
}

// Each day, month or year of the range that has orders, newest first. The
// database sums each period on its own, walking the orders in date order,
// so no order is handed out one by one; the range's last instant, midnight
// after its end day, falls in a period of its own.
db::Result<SalesStatistics> periodStatistics(db::Database& db, SalesView view, const QDate& from, const QDate& to)
{
    SalesStatistics out;
    const db::DateRange range = db::rangeThroughEndDay(from, to);
    const QDate lastDay = to.addDays(1);
    if (lastDay < from)
        return out;
    auto statement = db.prepare(QStringLiteral("SELECT count(*), %1, sum(TotalNum) FROM Sales "
                                               "WHERE Sal_DATE >= ? AND Sal_DATE < ? AND Sal_DATE <= ?")
                                    .arg(moneySumSql(QStringLiteral("totlemoney"))));
    if (!statement)
        return statement.error();
    Sum amount;
    Sum quantity;
    const QDate first = periodStart(view, from);
    for (QDate period = periodStart(view, lastDay); period >= first; period = previousPeriod(view, period)) {
        statement->reset();
        const QString start = std::max(db::dateText(period), range.from);
        if (db::Status s = statement->bindAll({start, db::dateText(nextPeriod(view, period)), range.through}); !s)
            return s.error();
        auto row = statement->step();
        if (!row)
            return row.error();
        if (!*row || statement->value(0).toLongLong() == 0)
            continue;
        const QVariant periodAmount = statement->value(1);
        const QVariant periodQuantity = statement->value(2);
        out.rows.append({periodLabel(view, period), cellText(periodAmount), cellText(periodQuantity)});
        amount.add(periodAmount);
        quantity.add(periodQuantity);
    }
    out.amount = amount.value();
    out.quantity = quantity.value();
    return out;
}

// ---- Views the database groups ------------------------------------------------

// The indexes that let the engine group a year of orders without sorting
// them all (see db/schema.cpp); a data set written before them has them
// after the maintenance tool's upgrade, and is read the plain way till then.
const QString kCustomerSumsIndex = QStringLiteral("ix_Sales_customer_sums");
const QString kPersonSumsIndex = QStringLiteral("ix_Sales_person_sums");

db::Result<bool> hasIndex(db::Database& db, const QString& name)
{
    auto found = db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"),
                           {name});
    if (!found)
        return found.error();
    return found->toInt() > 0;
}

// Whether the range holds a large share of the orders, judged by its share
// of the time from the first order to the last (two index look-ups): then
// walking every order in customer order costs less than sorting the
// range's orders by customer, which is what reading them by date needs.
db::Result<bool> holdsMuchOfTheOrders(db::Database& db, const QVariantList& range)
{
    auto span = db.queryOne(QStringLiteral("SELECT (SELECT min(Sal_DATE) FROM Sales), (SELECT max(Sal_DATE) FROM Sales)"));
    if (!span)
        return span.error();
    const auto at = [](const QVariant& text) {
        QDateTime stamp = QDateTime::fromString(text.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        stamp.setTimeSpec(Qt::UTC);  // a plain count of seconds, whatever the clocks did
        return stamp;
    };
    const QDateTime first = *span ? at((*span)->value(0)) : QDateTime();
    const QDateTime last = *span ? at((*span)->value(1)) : QDateTime();
    const QDateTime from = at(range.value(0));
    const QDateTime through = at(range.value(1));
    if (!first.isValid() || !last.isValid() || !from.isValid() || !through.isValid() || last <= first)
        return false;
    const qint64 covered = std::min(through, last).toSecsSinceEpoch() - std::max(from, first).toSecsSinceEpoch();
    return covered * 8 >= last.toSecsSinceEpoch() - first.toSecsSinceEpoch();
}

// The orders of known customers (not the unlisted caller, not a number no
// customer has) summed by `name`, the customer's name or the payment
// method. Each customer number's orders are summed first and the number
// looked up once, not once per order; an order whose number two customers
// share counts for each, as a join of every order would count it. Walking
// by customer, the engine reads the orders in customer order from their
// index and sorts none of them; else it reads the range by date.
QString knownCustomerSums(const QString& name, bool walkByCustomer)
{
    // Amounts summed in ten-thousandths, as moneySumSql sums them, so that
    // adding up the per-number sums gives the very same total.
    const QString date = walkByCustomer ? QStringLiteral("+Sal_DATE") : QStringLiteral("Sal_DATE");
    return QStringLiteral("SELECT %1, sum(x.money) / 10000.0, sum(x.num) "
                          "FROM (SELECT KH_NO, Sal_SKFS, sum(round(totlemoney * 10000)) AS money, sum(TotalNum) AS num "
                          "FROM Sales WHERE %2 >= ? AND %2 <= ? GROUP BY KH_NO, Sal_SKFS) x "
                          "JOIN company c ON c.KH_NO = x.KH_NO WHERE c.KH_ID <> 1 GROUP BY %1 ORDER BY %1")
        .arg(name, date);
}

// The orders of the range summed by delivery person: `sums` over each
// person's orders. With the persons' index the engine finds each person
// from the index and reads that person's orders of the range, instead of
// sorting every order of the range by person. Orders without a person are
// one row, as the database groups them.
QString personSums(const QString& sums, bool fromIndex)
{
    if (!fromIndex) {
        return QStringLiteral("SELECT Sal_YWY, %1 FROM Sales WHERE Sal_DATE >= ? AND Sal_DATE <= ? "
                              "GROUP BY Sal_YWY ORDER BY Sal_YWY")
            .arg(sums);
    }
    return QStringLiteral("WITH RECURSIVE person(name) AS (SELECT min(Sal_YWY) FROM Sales UNION ALL "
                          "SELECT (SELECT min(Sal_YWY) FROM Sales WHERE Sal_YWY > person.name) FROM person "
                          "WHERE person.name IS NOT NULL) "
                          "SELECT Sal_YWY, %1 FROM (SELECT name FROM person WHERE name IS NOT NULL UNION ALL SELECT NULL) p "
                          "CROSS JOIN Sales ON Sal_YWY IS p.name WHERE Sal_DATE >= ? AND Sal_DATE <= ? "
                          "GROUP BY p.name COLLATE NOCASE ORDER BY p.name COLLATE NOCASE")
        .arg(sums);
}

// The select of a view the database groups, with the plan the data set
// allows for this range.
db::Result<QString> groupedSelect(db::Database& db, SalesView view, const QVariantList& range, bool exported)
{
    const QString money = moneySumSql(QStringLiteral("totlemoney"));
    switch (view) {
    case SalesView::DeliveryPerson: {
        auto indexed = hasIndex(db, kPersonSumsIndex);
        if (!indexed)
            return indexed.error();
        // The export leaves out the tickets column.
        const QString sums = QStringLiteral("%1, sum(TotalNum), sum(HT), %2")
                                 .arg(money, moneySumSql(QStringLiteral("receivemoney")))
                             + (exported ? QString() : QStringLiteral(", sum(SP)"));
        return personSums(sums, *indexed);
    }
    case SalesView::Product:
        return QStringLiteral("SELECT productname, %1, sum(num)%2 FROM SalesMX WHERE Sal_DATE >= ? AND Sal_DATE <= ? "
                              "GROUP BY productname ORDER BY productname")
            .arg(moneySumSql(QStringLiteral("unitprice")), exported ? QString() : QStringLiteral(", sum(Hpnum)"));
    default: {  // by customer or by payment method
        auto indexed = hasIndex(db, kCustomerSumsIndex);
        if (!indexed)
            return indexed.error();
        bool walk = false;
        if (*indexed) {
            auto much = holdsMuchOfTheOrders(db, range);
            if (!much)
                return much.error();
            walk = *much;
        }
        return knownCustomerSums(view == SalesView::Customer ? QStringLiteral("c.KH_KH") : QStringLiteral("x.Sal_SKFS"),
                                 walk);
    }
    }
}

// The purchase price of the first product of each name, matched letter for
// letter; a price that is empty counts as none.
db::Result<QHash<QString, std::optional<double>>> purchasePrices(db::Database& db)
{
    auto rows = db.query(QStringLiteral("SELECT product, inprice FROM product ORDER BY id"));
    if (!rows)
        return rows.error();
    QHash<QString, std::optional<double>> prices;
    for (const db::Row& row : *rows) {
        const QString name = row.text(u"product");
        if (!prices.contains(name))
            prices.insert(name, numberOf(row.value(u"inprice")));
    }
    return prices;
}

db::Result<SalesStatistics> groupedStatistics(db::Database& db, SalesView view, const QVariantList& range)
{
    QHash<QString, std::optional<double>> prices;
    if (view == SalesView::Product) {
        auto read = purchasePrices(db);
        if (!read)
            return read.error();
        prices = std::move(*read);
    }
    auto select = groupedSelect(db, view, range, false);
    if (!select)
        return select.error();
    // Stepped through, each value read as stored: a customer view holds a
    // row for every customer with orders.
    auto query = db::GridQuery::run(db, *select, range);
    if (!query)
        return query.error();
    SalesStatistics out;
    Sum amount;
    Sum quantity;
    Sum profit;
    const int columns = query->columnCount();
    const db::Status read = query->forEachRow([&] {
        QStringList cells;
        cells.reserve(columns + 1);
        for (int c = 0; c < columns; ++c)
            cells.append(cellText(*query, c));
        const std::optional<double> rowAmount = numberOf(*query, 1);
        const std::optional<double> rowQuantity = numberOf(*query, 2);
        amount.add(rowAmount);
        quantity.add(rowQuantity);
        if (view == SalesView::Product) {
            // A name that no product carries any more has no price, and
            // its profit is not known.
            std::optional<double> rowProfit;
            const auto price = prices.constFind(cells.first());
            if (price != prices.constEnd() && *price && rowAmount && rowQuantity)
                rowProfit = *rowAmount - *rowQuantity * **price;
            profit.add(rowProfit);
            cells.insert(3, numberCell(rowProfit));
        }
        out.rows.append(std::move(cells));
    });
    if (!read)
        return read.error();
    out.amount = amount.value();
    out.quantity = quantity.value();
    out.profit = profit.value();
    return out;
}

bool isTimeView(SalesView view)
{
    return view == SalesView::Year || view == SalesView::Month || view == SalesView::Day;
}

} // namespace

SalesView salesViewOf(const QString& selector)
{
    bool ok = false;
    const int n = selector.toInt(&ok);
    // Only the seven selectors as the menus set them, "0" to "6".
    if (!ok || n < 0 || n >= kSalesViewCount || selector != QString::number(n))
        return SalesView::Day;
    return SalesView(n);
}

QList<ListColumn> salesViewColumns(SalesView view)
{
    const ListColumn number{QStringLiteral("序号"), 500};
    const ListColumn amount{QStringLiteral("总销售额"), 1500};
    const ListColumn quantity{QStringLiteral("总数量"), 1000};
    switch (view) {
    case SalesView::Year:
        return {number, {QStringLiteral("年份"), 1500}, amount, quantity};
    case SalesView::Month:
        return {number, {QStringLiteral("月份"), 1500}, amount, quantity};
    case SalesView::Day:
        return {number, {QStringLiteral("日期"), 1500}, amount, quantity};
    case SalesView::DeliveryPerson:
        return {number,
                {QStringLiteral("送气员"), 1500},
                amount,
                quantity,
                {QStringLiteral("收回瓶"), 1000},
                {QStringLiteral("收款(含微信支付宝)"), 1500},
                {QStringLiteral("收气票"), 1000}};
    case SalesView::Product:
        return {number,
                {QStringLiteral("品种"), 1800},
                amount,
                {QStringLiteral("总数量"), 1200},
                {QStringLiteral("利润小计"), 1500},
                {QStringLiteral("回瓶数"), 1200}};
    case SalesView::Customer:
        return {number, {QStringLiteral("客户"), 1500}, amount, quantity};
    case SalesView::PaymentMethod:
        return {number, {QStringLiteral("收款方式"), 1500}, amount, quantity};
    }
    return {number};
}

db::Result<SalesStatistics> salesStatistics(db::Database& db, SalesView view, const QDate& start, const QDate& end)
{
    if (isTimeView(view))
        return periodStatistics(db, view, start, end);
    return groupedStatistics(db, view, rangeThroughEndDayParams(start, end));
}

db::Result<QString> groupedSalesSelect(db::Database& db, SalesView view, const QDate& start, const QDate& end)
{
    return groupedSelect(db, view, rangeThroughEndDayParams(start, end), false);
}

QString amountTotalText(double amount)
{
    return QStringLiteral("小计：") + numberCell(amount);
}

QString quantityTotalText(double quantity)
{
    return QStringLiteral("      ") + numberCell(quantity);
}

QString profitTotalText(SalesView view, double profit)
{
    return view == SalesView::Product ? numberCell(profit) : QStringLiteral("      ");
}

db::Result<QList<QVariantList>> salesExportRows(db::Database& db, SalesView view, const QDate& start,
                                                const QDate& end)
{
    const QVariantList range = rangeThroughEndDayParams(start, end);
    const QString orderSums = QStringLiteral("%1, sum(TotalNum), sum(HT), %2 FROM Sales WHERE Sal_DATE >= ? AND Sal_DATE <= ? ")
                                  .arg(moneySumSql(QStringLiteral("totlemoney")), moneySumSql(QStringLiteral("receivemoney")));
    QString sql;
    switch (view) {
    case SalesView::Year:
        sql = QStringLiteral("SELECT CAST(substr(Sal_DATE, 1, 4) AS INTEGER) AS year, ") + orderSums
              + QStringLiteral("GROUP BY year ORDER BY year");
        break;
    case SalesView::Day:
        // One row per distinct order time, as the office's export has it.
        sql = QStringLiteral("SELECT Sal_DATE, ") + orderSums + QStringLiteral("GROUP BY Sal_DATE ORDER BY Sal_DATE");
        break;
    default: {
        // The month view exports the product summary.
        auto select = groupedSelect(db, view == SalesView::Month ? SalesView::Product : view, range, true);
        if (!select)
            return select.error();
        sql = *select;
        break;
    }
    }
    auto rows = db.query(sql, range);
    if (!rows)
        return rows.error();
    QList<QVariantList> out;
    out.reserve(rows->size());
    for (const db::Row& row : *rows) {
        QVariantList values = row.values();
        if (view == SalesView::Day && !values.isEmpty())
            values[0] = dateCell(values[0]);
        out.append(values);
    }
    return out;
}

// ---- Order lines ----------------------------------------------------------------

namespace {

struct LineSelect {
    QString sql;
    QVariantList params;
};

// The order lines of the range with their order and customer, newest line
// first; lines without their order, or whose order's customer number
// matches no customer, are not listed.
LineSelect lineSelect(const QString& columns, const LineFilter& filter, const QString& staffColumn,
                      const QString& containsColumn)
{
    LineSelect select;
    select.sql = QStringLiteral("SELECT ") + columns
                 + QStringLiteral(" FROM SalesMX m JOIN Sales s ON s.indexflag = m.indexflag "
                                  "JOIN company c ON c.KH_NO = s.KH_NO WHERE m.Sal_DATE >= ? AND m.Sal_DATE <= ?");
    select.params = rangeThroughEndDayParams(filter.start, filter.end);
    if (const auto product = filterChoice(filter.product)) {
        select.sql += QStringLiteral(" AND m.productname = ?");
        select.params.append(*product);
    }
    if (const auto staff = filterChoice(filter.staff)) {
        select.sql += QStringLiteral(" AND ") + staffColumn + QStringLiteral(" = ?");
        select.params.append(*staff);
    }
    if (const QString text = filter.contains.trimmed(); !text.isEmpty()) {
        select.sql += QStringLiteral(" AND ") + containsColumn + QStringLiteral(" LIKE ? ESCAPE '\\'");
        select.params.append(mainwin::containsPattern(text));
    }
    select.sql += QStringLiteral(" ORDER BY m.Sal_DATE DESC");
    return select;
}

std::optional<double> product(std::optional<double> a, std::optional<double> b)
{
    if (a && b)
        return *a * *b;
    return std::nullopt;
}

struct LineSums {
    Sum quantity;
    Sum amount;
    Sum empties;
    Sum commission;
    Sum residue;
};

// Runs the select and turns each line into its cells; the quantity, the
// amount and the returned empties are summed here, the rest by `cells`.
template <class Cells>
db::Result<LineReport> runLines(db::Database& db, const LineSelect& select, LineSums& sums, Cells cells)
{
    auto rows = db.query(select.sql, select.params);
    if (!rows)
        return rows.error();
    LineReport out;
    out.rows.reserve(rows->size());
    for (const db::Row& row : *rows) {
        sums.quantity.add(row.value(u"num"));
        sums.amount.add(row.value(u"unitprice"));
        sums.empties.add(row.value(u"Hpnum"));
        out.rows.append(cells(row));
    }
    return out;
}

// A totals row of `size` cells after "序号": the caption at `captionAt`,
// each sum at its place, the other cells empty.
QStringList totalsRow(int size, int captionAt, const QList<QPair<int, const Sum*>>& sums)
{
    QStringList cells(size);
    cells[captionAt] = kTotalsCaption;
    for (const auto& [at, sum] : sums)
        cells[at] = numberCell(sum->value());
    return cells;
}

} // namespace

QList<ListColumn> salesDetailColumns()
{
    return {{QStringLiteral("序号"), 500},   {QStringLiteral("销售时间"), 1500}, {QStringLiteral("单号"), 1500},
            {QStringLiteral("客户"), 1500},  {QStringLiteral("商品名"), 1000},  {QStringLiteral("单价"), 800},
            {QStringLiteral("数量"), 800},   {QStringLiteral("小计"), 800},     {QStringLiteral("回瓶"), 800},
            {QStringLiteral("提成"), 800},   {QStringLiteral("退残"), 800},     {QStringLiteral("配送员"), 800}};
}

db::Result<LineReport> salesDetail(db::Database& db, const LineFilter& filter)
{
    const LineSelect select = lineSelect(
        QStringLiteral("s.Sal_DATE, s.Sal_NO, c.KH_KH, m.productname, m.price, m.num, m.unitprice, m.Hpnum, "
                       "m.SalTc, m.Tc, s.Sal_YWY"),
        filter, QStringLiteral("s.Sal_YWY"), QStringLiteral("c.KH_KH"));
    LineSums sums;
    auto report = runLines(db, select, sums, [&sums](const db::Row& row) {
        // The row shows the commission per unit; the total is the money.
        sums.commission.add(product(numberOf(row.value(u"SalTc")), numberOf(row.value(u"num"))));
        sums.residue.add(row.value(u"Tc"));
        QStringList cells{dateTimeCell(row.value(0))};
        for (int c = 1; c < row.size(); ++c)
            cells.append(cellText(row.value(c)));
        return cells;
    });
    if (report)
        report->totals = totalsRow(11, 4, {{5, &sums.quantity}, {6, &sums.amount}, {7, &sums.empties},
                                           {8, &sums.commission}, {9, &sums.residue}});
    return report;
}

QList<ListColumn> commissionColumns()
{
    return {{QStringLiteral("序号"), 500},     {QStringLiteral("销售时间"), 1200}, {QStringLiteral("单号"), 1500},
            {QStringLiteral("编号"), 600},     {QStringLiteral("客户"), 1500},     {QStringLiteral("商品名"), 1000},
            {QStringLiteral("单价"), 1000},    {QStringLiteral("数量"), 800},      {QStringLiteral("小计"), 800},
            {QStringLiteral("回瓶名"), 1000},  {QStringLiteral("回瓶"), 800},      {QStringLiteral("提成系数"), 1000},
            {QStringLiteral("提成小计"), 1000}, {QStringLiteral("业务员"), 800}};
}

db::Result<LineReport> commission(db::Database& db, const LineFilter& filter)
{
    const LineSelect select = lineSelect(
        QStringLiteral("s.Sal_DATE, s.Sal_NO, c.KH_NO, c.KH_KH, m.productname, m.price, m.num, m.unitprice, "
                       "m.Hpname, m.Hpnum, c.KH_YWTC, c.KH_SSY"),
        filter, QStringLiteral("c.KH_SSY"), QStringLiteral("c.KH_NO"));
    LineSums sums;
    auto report = runLines(db, select, sums, [&sums](const db::Row& row) {
        // The customer's rate as it stands now, also for old lines.
        const std::optional<double> lineCommission =
            product(numberOf(row.value(u"KH_YWTC")), numberOf(row.value(u"unitprice")));
        sums.commission.add(lineCommission);
        QStringList cells{dateCell(row.value(0))};
        for (int c = 1; c <= 10; ++c)
            cells.append(cellText(row.value(c)));
        cells.append(numberCell(lineCommission));
        cells.append(cellText(row.value(u"KH_SSY")));
        return cells;
    });
    if (report)
        report->totals = totalsRow(13, 5, {{6, &sums.quantity}, {7, &sums.amount}, {9, &sums.empties},
                                           {11, &sums.commission}});
    return report;
}

QString exportRangeLine(const QDate& start, const QDate& end)
{
    return QStringLiteral("从 ") + platform::shortDateText(start) + QStringLiteral("到 ")
           + platform::shortDateText(end) + QStringLiteral("为止: ");
}

} // namespace reports
