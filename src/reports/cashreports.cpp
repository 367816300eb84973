/*
 * Builds the money reports from SQL queries. Each grid report runs one query through eachRow,
 * copies its fields into a db::GridRows behind a blank fixed cell, and feeds chosen amounts into
 * Sum totals kept on its result struct. A failed read returns only the error and drops the rows
 * gathered so far. cashStatement and incomeStatement chain the single reports in a fixed order and
 * stop at the first error; profit() and balance() then combine their stored totals. The label
 * functions format those totals, and otherCharges builds plain string rows instead of a grid.
 */
#include "reports/cashreports.h"

#include "app/lists.h"
#include "platform/numtext.h"
#include "reports/salesreports.h"

#include <initializer_list>
#include <optional>

namespace reports {

namespace {

// Titles in column order, so each GridRows gets one caption per column, the blank fixed column's
// empty title included.
QStringList captionsOf(const QList<GridColumn>& columns)
{
    QStringList captions;
    for (const GridColumn& c : columns)
        captions.append(c.title);
    return captions;
}

// A numeric field is returned as it is, SQL NULL as empty (which a Sum skips), and any other text
// goes through numberOf.
std::optional<double> numberAt(const db::GridQuery& query, int i)
{
    if (query.isNumber(i))
        return query.toDouble(i);
    if (query.isNull(i))
        return std::nullopt;
    return numberOf(QString::fromUtf8(query.utf8(i)));
}

QString textAt(const db::GridQuery& query, int i)
{
    return QString::fromUtf8(query.utf8(i));
}

// Steps through every row of `sql`, handing each to `row`.
template <class Each>
db::Status eachRow(db::Database& db, const QString& sql, const QVariantList& params, Each row)
{
    // A failed query start or a failed step returns its status; callers then drop whatever `row`
    // already collected.
    auto query = db::GridQuery::run(db, sql, params);
    if (!query)
        return query.error();
    for (;;) {
        db::Result<bool> more = query->next();
        if (!more)
            return more.status();
        // next() giving false means the rows ran out, which counts as success.
        if (!*more)
            return {};
        // `row` reads the current row straight from the query, before the next call to next()
        // moves it on.
        row(*query);
    }
}

// Adds signed parts through the same Sum used for the column totals, so a statement's result is
// summed the way its parts were; callers negate what is taken away.
double balanceOf(std::initializer_list<double> parts)
{
    Sum sum;
    for (const double part : parts)
        sum.add(std::optional<double>(part));
    return sum.value();
}

// A non-numeric or NULL state, or any number other than 0, 1 or 2, gives no colour. The query
// sorts by this state, so rows of one colour stay together.
quint32 orderStateColor(const db::GridQuery& query, int i)
{
    if (!query.isNumber(i))
        return db::GridRows::kNoColor;
    switch (query.toInt(i)) {
    case 0:
        return kUnprintedOrderColor;
    case 1:
        return kPrintedOrderColor;
    case 2:
        return kWindowColor;
    default:
        return db::GridRows::kNoColor;
    }
}

} // namespace

// ---- Orders ------------------------------------------------------------------

QList<GridColumn> cashOrderColumns()
{
    // Thirteen columns, one per cell that cashOrders adds to a row: the blank fixed cell, then the
    // twelve selected fields; Sal_id at 16 twips is all but hidden.
    return {{QString(), 160},
            {QStringLiteral("Sal_id"), 16},
            {QStringLiteral("时间"), 800},
            {QStringLiteral("编号"), 800},
            {QStringLiteral("客户名称"), 1600},
            {QStringLiteral("送货员"), 800},
            {QStringLiteral("总金额"), 800},
            {QStringLiteral("收款金额"), 800},
            {QStringLiteral("回瓶"), 800},
            {QStringLiteral("收票"), 640},
            {QStringLiteral("数量"), 640},
            {QStringLiteral("操作者"), 800},
            {QStringLiteral("备注"), 1600}};
}

db::Result<CashOrders> cashOrders(db::Database& db, const QDate& start, const QDate& end)
{
    // The fields in the order of the grid's columns 1 to 12, then the state.
    const QString sql = QStringLiteral(
        "SELECT s.Sal_ID, s.Sal_NO, s.KH_NO, c.KH_KH, s.Sal_YWY, s.totlemoney, s.receivemoney, s.HT, s.SP, "
        "s.TotalNum, s.operater, s.description, s.Odstate "
        "FROM Sales s JOIN company c ON c.KH_NO = s.KH_NO WHERE s.Sal_DATE >= ? AND s.Sal_DATE <= ? "
        "ORDER BY s.Odstate, s.Sal_DATE DESC");
    // Indexes in the SELECT list: totlemoney 5, receivemoney 6, HT 7, SP 8, TotalNum 9 and Odstate
    // 12, so State also bounds the fields copied into the grid.
    enum { Total = 5, Received, Empties, Tickets, Quantity, State = 12 };
    CashOrders out;
    out.grid = db::GridRows(captionsOf(cashOrderColumns()));
    Sum sales, quantity, received, empties, tickets;
    // Orders bind rangeThroughEndDayParams with an inclusive upper bound (<=), while the journal,
    // purchases and charges bind rangeOfDaysParams with an exclusive one (<).
    const db::Status read = eachRow(db, sql, rangeThroughEndDayParams(start, end), [&](const db::GridQuery& q) {
        // Empty cell for fixed column 0, so field i lands in grid column i + 1.
        out.grid.addText(QByteArrayView());
        for (int i = 0; i < State; ++i)
            out.grid.addValue(q, i);
        // The colour is set after the row's cells; Odstate itself is never shown as a cell.
        out.grid.setRowColor(orderStateColor(q, State));
        // Every order counts, even one whose amounts are empty or not numbers.
        ++out.count;
        sales.add(numberAt(q, Total));
        received.add(numberAt(q, Received));
        empties.add(numberAt(q, Empties));
        tickets.add(numberAt(q, Tickets));
        quantity.add(numberAt(q, Quantity));
    });
    // On failure the partly filled grid and sums are dropped and the caller gets only the error.
    if (!read)
        return read.error();
    out.sales = sales.value();
    out.quantity = quantity.value();
    out.received = received.value();
    out.empties = empties.value();
    out.tickets = tickets.value();
    return out;
}

QString salesCountText(const CashOrders& orders)
{
    // The count and total sales for the first label under the orders.
    return QString::number(orders.count) + QStringLiteral(" 条订气记录  总销售额:￥") + platform::numText(orders.sales);
}

QString salesCashText(const CashOrders& orders)
{
    return QStringLiteral("总现金: ￥") + platform::numText(orders.received) + QStringLiteral("  总收票 ")
           + platform::numText(orders.tickets) + QStringLiteral(" 张");
}

QString salesQuantityText(const CashOrders& orders)
{
    return QStringLiteral("总数量 ") + platform::numText(orders.quantity) + QStringLiteral("  回空瓶 ")
           + platform::numText(orders.empties);
}

// ---- The cash journal --------------------------------------------------------

QList<GridColumn> cashJournalColumns()
{
    // Eight columns: the blank fixed column, the formatted date, then the six other journal fields
    // in SELECT order.
    return {{QString(), 160},
            {QStringLiteral("时间"), 960},
            {QStringLiteral("编号"), 800},
            {QStringLiteral("客户"), 1920},
            {QStringLiteral("费用项目"), 1120},
            {QStringLiteral("发生金额"), 800},
            {QStringLiteral("备注"), 1920},
            {QStringLiteral("操作者"), 1120}};
}

db::Result<CashJournal> cashJournal(db::Database& db, const QDate& start, const QDate& end)
{
    // rowid breaks ties among entries of one date, so they keep a fixed order.
    const QString sql = QStringLiteral(
        "SELECT x.FSDate, x.KH_NO, c.KH_KH, x.XJitemName, x.XJJE, x.XJBZ, x.XJCZZ "
        "FROM XJMX x JOIN company c ON c.KH_NO = x.KH_NO WHERE x.FSDate >= ? AND x.FSDate < ? "
        "ORDER BY x.FSDate DESC, x.rowid");
    // Indexes: FSDate 0, XJitemName 3, XJJE 4; Fields is the count of selected fields.
    enum { Date = 0, Item = 3, Amount = 4, Fields = 7 };
    CashJournal out;
    out.grid = db::GridRows(captionsOf(cashJournalColumns()));
    Sum income, expense;
    const db::Status read = eachRow(db, sql, rangeOfDaysParams(start, end), [&](const db::GridQuery& q) {
        out.grid.addText(QByteArrayView());
        // The date goes through dateTimeCell instead of addValue; fields 1 to 6 follow as stored.
        out.grid.addText(dateTimeCell(textAt(q, Date)));
        for (int i = Date + 1; i < Fields; ++i)
            out.grid.addValue(q, i);
        ++out.count;
        // A positive sign adds the amount to income, a negative one to expense, and zero leaves
        // the entry listed and counted but in neither total.
        const int sign = app::cashItemSign(textAt(q, Item));
        if (sign > 0)
            income.add(numberAt(q, Amount));
        else if (sign < 0)
            expense.add(numberAt(q, Amount));
    });
    if (!read)
        return read.error();
    out.income = income.value();
    out.expense = expense.value();
    return out;
}

QString cashIncomeText(const CashJournal& journal)
{
    return QString::number(journal.count) + QStringLiteral(" 条收支记录  收入总金额:￥")
           + platform::numText(journal.income) + QStringLiteral(" 元");
}

// The purchases figure comes in separately because the journal holds no purchases.
QString cashExpenseText(double expense, double purchases)
{
    return QStringLiteral("支出金额:￥") + platform::numText(expense) + QStringLiteral(" 元  进货支出:￥")
           + platform::numText(purchases) + QStringLiteral(" 元");
}

QString periodBalanceText(double balance)
{
    return QStringLiteral("期间收支利润:￥") + platform::numText(balance) + QStringLiteral(" 元");
}

// ---- Purchases -----------------------------------------------------------------

db::Result<double> purchasesPaid(db::Database& db, const QDate& start, const QDate& end)
{
    // The sum is done in SQL by moneySumSql over JHD_SKJE, not row by row with Sum as purchases()
    // does.
    auto paid = db.scalar(QStringLiteral("SELECT %1 FROM Jhd WHERE JHD_DATE >= ? AND JHD_DATE < ?")
                              .arg(moneySumSql(QStringLiteral("JHD_SKJE"))),
                          rangeOfDaysParams(start, end));
    if (!paid)
        return paid.error();
    // Anything numberOf cannot turn into a number gives 0 rather than an error.
    return numberOf(*paid).value_or(0);
}

QList<GridColumn> purchaseColumns()
{
    // Ten columns: two blank leading ones, the date, the six other fields, and a trailing untitled
    // column of width 0, meaning the grid's default width.
    return {{QString(), 160},
            {QString(), 16},
            {QStringLiteral("时间"), 1120},
            {QStringLiteral("单号"), 1440},
            {QStringLiteral("供应商"), 1600},
            {QStringLiteral("总金额"), 800},
            {QStringLiteral("付款金额"), 800},
            {QStringLiteral("回瓶"), 800},
            {QStringLiteral("备注"), 1600},
            {QString(), 0}};
}

db::Result<Purchases> purchases(db::Database& db, const QDate& start, const QDate& end)
{
    const QString sql = QStringLiteral(
        "SELECT JHD_DATE, JHD_NO, GYS_MC, JHD_JE, JHD_SKJE, JHD_HP, JHD_BZ FROM Jhd "
        "WHERE JHD_DATE >= ? AND JHD_DATE < ? ORDER BY JHD_DATE DESC");
    // Indexes: JHD_DATE 0 and JHD_SKJE 4; Fields counts the seven selected fields.
    enum { Date = 0, Paid = 4, Fields = 7 };
    Purchases out;
    out.grid = db::GridRows(captionsOf(purchaseColumns()));
    Sum paid;
    const db::Status read = eachRow(db, sql, rangeOfDaysParams(start, end), [&](const db::GridQuery& q) {
        // Two empty cells fill the two leading columns, the date the third, fields 1 to 6 the next
        // six, and one empty cell the last: ten cells to match purchaseColumns.
        out.grid.addText(QByteArrayView());
        out.grid.addText(QByteArrayView());
        out.grid.addText(dateTimeCell(textAt(q, Date)));
        for (int i = Date + 1; i < Fields; ++i)
            out.grid.addValue(q, i);
        out.grid.addText(QByteArrayView());
        // Only the paid amount is totalled; JHD_JE and JHD_HP are listed but not summed.
        paid.add(numberAt(q, Paid));
    });
    if (!read)
        return read.error();
    out.paid = paid.value();
    return out;
}

// ---- The two statements ----------------------------------------------------------

double CashStatement::profit() const
{
    // Example: 1000 received, 200 income, 50 expense and 300 paid to suppliers give 1000 + 200 -
    // 50 - 300 = 850.
    return balanceOf({orders.received, journal.income, -journal.expense, -purchasesPaid});
}

db::Result<CashStatement> cashStatement(db::Database& db, const QDate& start, const QDate& end)
{
    CashStatement out;
    // Three separate reads in this order; the first that fails returns its error and the later
    // ones are not run, so no partial statement comes back.
    auto orders = cashOrders(db, start, end);
    if (!orders)
        return orders.error();
    out.orders = std::move(*orders);
    auto journal = cashJournal(db, start, end);
    if (!journal)
        return journal.error();
    out.journal = std::move(*journal);
    auto paid = purchasesPaid(db, start, end);
    if (!paid)
        return paid.error();
    // The purchases figure here is the SQL sum from purchasesPaid, not a grid of purchases.
    out.purchasesPaid = *paid;
    return out;
}

double IncomeStatement::balance() const
{
    // Example: 200 income, 50 expense and 300 paid give -150; no orders are read for this
    // statement.
    return balanceOf({journal.income, -journal.expense, -purchases.paid});
}

db::Result<IncomeStatement> incomeStatement(db::Database& db, const QDate& start, const QDate& end)
{
    IncomeStatement out;
    // Purchases are read before the journal; either failure returns only its error.
    auto bought = purchases(db, start, end);
    if (!bought)
        return bought.error();
    out.purchases = std::move(*bought);
    auto journal = cashJournal(db, start, end);
    if (!journal)
        return journal.error();
    out.journal = std::move(*journal);
    return out;
}

// ---- Other charges --------------------------------------------------------------

QList<ListColumn> otherChargeColumns()
{
    return {{QStringLiteral("序号"), 500},   {QStringLiteral("录入时间"), 1500}, {QStringLiteral("项目名称"), 1500},
            {QStringLiteral("收入"), 1200},  {QStringLiteral("支出"), 1200},     {QStringLiteral("备注"), 1800},
            {QStringLiteral("操作者"), 1000}};
}

db::Result<OtherCharges> otherCharges(db::Database& db, const QDate& start, const QDate& end)
{
    // All matching rows are read at once, oldest first, with rowid breaking ties within a date.
    auto rows = db.query(QStringLiteral("SELECT CHDate, CHName, SZflag, XJJE, XJBZ, XJCZZ FROM CharMX "
                                        "WHERE CHDate >= ? AND CHDate < ? ORDER BY CHDate, rowid"),
                         rangeOfDaysParams(start, end));
    if (!rows)
        return rows.error();
    // Two spaces fill whichever amount column a charge does not use.
    const QString blanks = QStringLiteral("  ");
    OtherCharges out;
    out.rows.reserve(rows->size());
    Sum income, expense;
    for (const db::Row& row : *rows) {
        const QString amount = cellText(row.value(u"XJJE"));
        // Only an exact "收入" counts as income; any other kind, empty included, goes to expense.
        const bool isIncome = row.text(u"SZflag") == QStringLiteral("收入");
        (isIncome ? income : expense).add(row.value(u"XJJE"));
        // Six cells per row: date, name, income, expense, note and operator; the running number is
        // not part of the row.
        out.rows.append({dateTimeCell(row.value(u"CHDate")), row.text(u"CHName"), isIncome ? amount : blanks,
                         isIncome ? blanks : amount, row.text(u"XJBZ"), row.text(u"XJCZZ")});
    }
    // Matches the six row cells: the caption under the name, and the income and expense totals
    // under their own columns.
    out.totals = {QString(), kTotalsCaption, numberCell(income.value()), numberCell(expense.value()), QString(),
                  QString()};
    return out;
}

} // namespace reports
