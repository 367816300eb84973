#include "reports/salesreports.h"

#include "db/dates.h"
#include "main/commands.h"
#include "platform/dateformats.h"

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

QString groupedSelect(SalesView view)
{
    const QString range = QStringLiteral(" Sal_DATE >= ? AND Sal_DATE <= ? ");
    // Left out of the customer and payment-method views: the unlisted
    // caller, and orders whose customer number matches no customer.
    const QString knownCustomers = QStringLiteral(" FROM Sales s JOIN company c ON c.KH_NO = s.KH_NO "
                                                  "WHERE c.KH_ID <> 1 AND s.");
    switch (view) {
    case SalesView::DeliveryPerson:
        return QStringLiteral("SELECT Sal_YWY, %1, sum(TotalNum), sum(HT), %2, sum(SP) FROM Sales WHERE")
                   .arg(moneySumSql(QStringLiteral("totlemoney")), moneySumSql(QStringLiteral("receivemoney")))
               + range + QStringLiteral("GROUP BY Sal_YWY ORDER BY Sal_YWY");
    case SalesView::Product:
        return QStringLiteral("SELECT productname, %1, sum(num), sum(Hpnum) FROM SalesMX WHERE")
                   .arg(moneySumSql(QStringLiteral("unitprice")))
               + range + QStringLiteral("GROUP BY productname ORDER BY productname");
    case SalesView::Customer:
        return QStringLiteral("SELECT c.KH_KH, %1, sum(s.TotalNum)").arg(moneySumSql(QStringLiteral("s.totlemoney")))
               + knownCustomers + range + QStringLiteral("GROUP BY c.KH_KH ORDER BY c.KH_KH");
    default:
        return QStringLiteral("SELECT s.Sal_SKFS, %1, sum(s.TotalNum)").arg(moneySumSql(QStringLiteral("s.totlemoney")))
               + knownCustomers + range + QStringLiteral("GROUP BY s.Sal_SKFS ORDER BY s.Sal_SKFS");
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
    auto rows = db.query(groupedSelect(view), range);
    if (!rows)
        return rows.error();
    SalesStatistics out;
    Sum amount;
    Sum quantity;
    Sum profit;
    for (const db::Row& row : *rows) {
        QStringList cells;
        for (int c = 0; c < row.size(); ++c)
            cells.append(cellText(row.value(c)));
        const std::optional<double> rowAmount = numberOf(row.value(1));
        const std::optional<double> rowQuantity = numberOf(row.value(2));
        amount.add(rowAmount);
        quantity.add(rowQuantity);
        if (view == SalesView::Product) {
            // A name that no product carries any more has no price, and
            // its profit is not known.
            std::optional<double> rowProfit;
            const auto price = prices.constFind(row.text(u"productname"));
            if (price != prices.constEnd() && *price && rowAmount && rowQuantity)
                rowProfit = *rowAmount - *rowQuantity * **price;
            profit.add(rowProfit);
            cells.insert(3, numberCell(rowProfit));
        }
        out.rows.append(cells);
    }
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
    const QString money = moneySumSql(QStringLiteral("totlemoney"));
    const QString orderSums = QStringLiteral("%1, sum(TotalNum), sum(HT), %2 FROM Sales WHERE Sal_DATE >= ? AND Sal_DATE <= ? ")
                                  .arg(money, moneySumSql(QStringLiteral("receivemoney")));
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
    case SalesView::DeliveryPerson:
        sql = QStringLiteral("SELECT Sal_YWY, ") + orderSums + QStringLiteral("GROUP BY Sal_YWY ORDER BY Sal_YWY");
        break;
    case SalesView::Month:
    case SalesView::Product:
        sql = QStringLiteral("SELECT productname, %1, sum(num) FROM SalesMX WHERE Sal_DATE >= ? AND Sal_DATE <= ? "
                             "GROUP BY productname ORDER BY productname")
                  .arg(moneySumSql(QStringLiteral("unitprice")));
        break;
    case SalesView::Customer:
    case SalesView::PaymentMethod: {
        const QString name = view == SalesView::Customer ? QStringLiteral("c.KH_KH") : QStringLiteral("s.Sal_SKFS");
        sql = QStringLiteral("SELECT %1, %2, sum(s.TotalNum) FROM Sales s JOIN company c ON c.KH_NO = s.KH_NO "
                             "WHERE c.KH_ID <> 1 AND s.Sal_DATE >= ? AND s.Sal_DATE <= ? GROUP BY %1 ORDER BY %1")
                  .arg(name, moneySumSql(QStringLiteral("s.totlemoney")));
        break;
    }
    }
    auto rows = db.query(sql, rangeThroughEndDayParams(start, end));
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
