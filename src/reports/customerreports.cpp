/*
 * Builds the customer lists from the company table as string rows. customerReport and
 * collectionDayList go through listWithTotals, which copies each row's cells and keeps one Total
 * per summed column, while overdueList filters and arranges its rows itself and has no totals.
 * Every query keeps only open accounts through kOpenAccount and lists the highest KH_ID first. The
 * typed days-ahead text is read by daysAheadOf, which collectionTargetDay and overdueList share.
 */
#include "reports/customerreports.h"

#include "db/dates.h"
#include "platform/numtext.h"
#include "reports/totals.h"

#include <cmath>
#include <vector>

namespace reports {

namespace {

// Open accounts: a closed one holds yes (-1); an account whose flag was
// never written is open.
const QString kOpenAccount = QStringLiteral("IFNULL(KH_XH, 0) = 0");

// Every selected field in SELECT order through cellText, so a row's cells follow the query's field
// list.
QStringList cellsOf(const db::Row& row)
{
    QStringList cells;
    cells.reserve(row.size());
    for (int c = 0; c < row.size(); ++c)
        cells.append(cellText(row.value(c)));
    return cells;
}

// A balance column of the customer lists and the kind of its total.
struct Summed {
    // Name of the selected field to sum, looked up in each row by name.
    const char16_t* column;
    Total::Kind kind;
};

// The rows of `sql`, each cell as stored, and the totals row: `size` cells,
// the caption at `captionAt`, the totals of `summed` from `firstTotal` on.
db::Result<CustomerList> listWithTotals(db::Database& db, const QString& sql, const QVariantList& params,
                                        const QList<Summed>& summed, int size, int captionAt, int firstTotal)
{
    auto rows = db.query(sql, params);
    if (!rows)
        return rows.error();
    // One Total per summed column, in the order of `summed`, each with its own kind.
    std::vector<Total> totals;
    totals.reserve(summed.size());
    for (const Summed& s : summed)
        totals.emplace_back(s.kind);
    CustomerList out;
    out.rows.reserve(rows->size());
    for (const db::Row& row : *rows) {
        out.rows.append(cellsOf(row));
        for (qsizetype i = 0; i < summed.size(); ++i)
            totals[i].add(row.value(QStringView(summed.at(i).column)));
    }
    // The totals row counts the 序号 cell while rows do not, so a field at row index i stands under
    // totals index i + 1; captionAt and firstTotal plus the number of sums must stay below `size`.
    out.totals = QStringList(size);
    out.totals[captionAt] = kCustomerTotalsCaption;
    for (qsizetype i = 0; i < summed.size(); ++i)
        out.totals[firstTotal + i] = totals[i].text();
    return out;
}

// Infinity and NaN are refused along with any text parseNumber cannot read.
std::optional<double> daysAheadOf(const QString& text)
{
    const std::optional<double> n = platform::parseNumber(text);
    if (n && !std::isfinite(*n))
        return std::nullopt;
    return n;
}

} // namespace

// ---- The customer report ------------------------------------------------------

QList<ListColumn> customerReportColumns()
{
    return {{QStringLiteral("序号"), 500},     {QStringLiteral("编号"), 1000},    {QStringLiteral("客户"), 1500},
            {QStringLiteral("联系人"), 1000},   {QStringLiteral("电话"), 1500},    {QStringLiteral("收款方式"), 1000},
            {QStringLiteral("安检日期"), 1000}, {QStringLiteral("地址"), 1500},    {QStringLiteral("收款日"), 800},
            {QStringLiteral("产品"), 800},      {QStringLiteral("单价"), 900},     {QStringLiteral("押金"), 1000},
            {QStringLiteral("欠瓶"), 700},      {QStringLiteral("欠款"), 700},     {QStringLiteral("未收气票"), 1500},
            {QStringLiteral("总计金额"), 1000}, {QStringLiteral("总计数量"), 1000}, {QStringLiteral("KH_ID"), 10}};
}

db::Result<CustomerList> customerReport(db::Database& db)
{
    // KH_YJ is row field 10, so its total goes to cell 11 and the caption to 10, under 单价; the six
    // totals fill 11 to 16, and KH_ID's cell 17 stays empty. KH_ID 1 is never listed.
    return listWithTotals(db,
                          QStringLiteral("SELECT KH_NO, KH_KH, KH_LXR, KH_DH, KH_SKFS, KH_ajDate, KH_DZ, KH_SKR, KH_PP1, "
                                         "KH_PP1DJ, KH_YJ, KH_QT, KH_QK, KH_WSSP, KH_ZJE, KH_ZSL, KH_ID FROM company "
                                         "WHERE KH_ID <> 1 AND ")
                              + kOpenAccount + QStringLiteral(" ORDER BY KH_ID DESC"),
                          {},
                          {{u"KH_YJ", Total::Money},
                           {u"KH_QT", Total::Count},
                           {u"KH_QK", Total::Money},
                           {u"KH_WSSP", Total::Count},
                           {u"KH_ZJE", Total::Money},
                           {u"KH_ZSL", Total::Count}},
                          18, 10, 11);
}

// ---- The customer reminders ----------------------------------------------------

int collectionTargetDay(int dayOfMonth, const QString& daysAhead)
{
    const std::optional<double> n = daysAheadOf(daysAhead);
    if (!n)
        return 0;
    // Examples: day 28 with "5" gives 33; day 3 with "-5" gives -2, then 28; day 10 with "2.5"
    // gives 12.5, rounded to 12; day 1 with "-40" gives -39, then -9, since 30 is added once only.
    const double sum = platform::roundHalfEven(dayOfMonth + *n, 0);
    if (sum < -32768 || sum > 32767)
        return 0;
    const int day = int(sum);
    return day < 0 ? day + 30 : day;
}

QList<ListColumn> collectionDayColumns()
{
    return {{QStringLiteral("序号"), 500},     {QStringLiteral("编号"), 1000}, {QStringLiteral("客户"), 1500},
            {QStringLiteral("联系人"), 1000},   {QStringLiteral("电话"), 1500}, {QStringLiteral("收款方式"), 1000},
            {QStringLiteral("地址"), 1500},     {QStringLiteral("收款日"), 1000}, {QStringLiteral("押金"), 800},
            {QStringLiteral("欠桶"), 700},      {QStringLiteral("欠款"), 700},  {QStringLiteral("未收气票"), 1500},
            {QStringLiteral("KH_ID"), 10}};
}

db::Result<CustomerList> collectionDayList(db::Database& db, const QDate& today, const QString& daysAhead)
{
    // The day is the window's own number, never the typed text.
    const QString target = QString::number(collectionTargetDay(today.day(), daysAhead));
    // 13 totals cells: the caption at 7 under 收款日, the four totals at 8 to 11, KH_ID's cell 12
    // empty. The binary collation and exact match mean a card day of "05" or " 5" never matches
    // "5", and an empty day is excluded outright.
    return listWithTotals(db,
                          QStringLiteral("SELECT KH_NO, KH_KH, KH_LXR, KH_DH, KH_SKFS, KH_DZ, KH_SKR, KH_YJ, KH_QT, KH_QK, "
                                         "KH_WSSP, KH_ID FROM company WHERE KH_SKFS = ? AND ")
                              + kOpenAccount
                              + QStringLiteral(" AND KH_SKR <> '' AND KH_SKR = ? COLLATE BINARY ORDER BY KH_ID DESC"),
                          {QStringLiteral("月结"), target},
                          {{u"KH_YJ", Total::Money},
                           {u"KH_QT", Total::Count},
                           {u"KH_QK", Total::Money},
                           {u"KH_WSSP", Total::Count}},
                          13, 7, 8);
}

QString lastDeliveryDate(const QString& lastDelivery)
{
    // Example: "12-3 abc" gives "12-3"; a text starting with a letter gives an empty string.
    static const QString dateCharacters = QStringLiteral("0123456789-/");
    const QString head = lastDelivery.left(10);
    qsizetype n = 0;
    while (n < head.size() && dateCharacters.contains(head.at(n)))
        ++n;
    return head.left(n);
}

QList<ListColumn> overdueColumns()
{
    return {{QStringLiteral("序号"), 500},     {QStringLiteral("编号"), 1000},   {QStringLiteral("客户"), 1800},
            {QStringLiteral("联系人"), 1000},   {QStringLiteral("电话"), 1500},   {QStringLiteral("最近交易"), 1500},
            {QStringLiteral("频度"), 800},      {QStringLiteral("超过天数"), 1000}, {QStringLiteral("收款方式"), 1000},
            {QStringLiteral("地址"), 1800},     {QStringLiteral("收款日"), 1000}, {QStringLiteral("累计购买"), 1500},
            {QStringLiteral("KH_ID"), 10}};
}

db::Result<QList<QStringList>> overdueList(db::Database& db, const QDate& today, const QString& daysAhead)
{
    // KH_DSPD > 0 keeps only customers with an interval, and KH_Last IS NOT NULL drops those
    // without a last-delivery text; a text that is no date still passes and is handled below.
    auto rows = db.query(QStringLiteral("SELECT KH_NO, KH_KH, KH_LXR, KH_DH, KH_Last, KH_DSPD, KH_SKFS, KH_DZ, KH_SKR, "
                                        "KH_ZJE, KH_ID FROM company WHERE KH_DSPD > 0 AND ")
                         + kOpenAccount + QStringLiteral(" AND KH_Last IS NOT NULL ORDER BY KH_ID DESC"));
    if (!rows)
        return rows.error();
    // Parsed once for all rows; when it fails, every row is listed with an empty days-over cell
    // and none is skipped.
    const std::optional<double> ahead = daysAheadOf(daysAhead);
    QList<QStringList> out;
    for (const db::Row& row : *rows) {
        const QString date = lastDeliveryDate(row.text(u"KH_Last"));
        const double interval = row.value(u"KH_DSPD").toDouble();
        QString over;
        if (const auto last = db::parseDateTime(date); last && ahead) {
            // Example: last delivery 20 days before today, interval 15, ahead 0 gives 5, shown as
            // "5天"; with interval 30 it gives -10 and the customer is skipped.
            const double days = double(last->date().daysTo(today)) - interval + *ahead;
            if (days < 0)
                continue;
            over = platform::numText(days) + QStringLiteral("天");
        }
        // Twelve cells following 序号, reordered from the SELECT so that the date, the interval and
        // the days over come before the payment method.
        out.append({row.text(u"KH_NO"), row.text(u"KH_KH"), row.text(u"KH_LXR"), row.text(u"KH_DH"), date,
                    cellText(row.value(u"KH_DSPD")) + QStringLiteral("天"), over, row.text(u"KH_SKFS"),
                    row.text(u"KH_DZ"), row.text(u"KH_SKR"), cellText(row.value(u"KH_ZJE")),
                    cellText(row.value(u"KH_ID"))});
    }
    return out;
}

} // namespace reports
