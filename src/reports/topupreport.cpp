/*
 * Lists the ticket top-ups of a day range. The inner join to company drops any top-up whose
 * companyid matches no customer row. topUpReport selects thirteen named columns, shows the first
 * as a date and the rest as text, and sums five of them into a totals row. topUpExportRows uses
 * the same FROM, WHERE and ORDER BY tail, so it gets the same top-ups in the same order, but it
 * returns every column unformatted.
 */
#include "reports/topupreport.h"

#include "db/dates.h"
#include "reports/salesreports.h"

namespace reports {

namespace {

// Starts with a space so that it can be appended straight after a select list. Both queries bind
// the two values from daysOf to its placeholders.
const QString kTopUpsOfRange =
    QStringLiteral(" FROM charge JOIN company ON company.KH_ID = charge.companyid "
                   "WHERE charge.chr_time >= ? AND charge.chr_time < ? ORDER BY charge.ID DESC");

// The day after end is the excluded upper bound, so the last day is included in full.
QVariantList daysOf(const QDate& start, const QDate& end)
{
    return {db::dateText(start), db::dateText(end.addDays(1))};
}

} // namespace

QList<ListColumn> topUpColumns()
{
    // Fourteen headers: 序号, then one for each of the thirteen selected columns, with charge.ID
    // last.
    return {{QStringLiteral("序号"), 500},    {QStringLiteral("充票日期"), 1300}, {QStringLiteral("客户"), 1500},
            {QStringLiteral("商品"), 800},    {QStringLiteral("总充票"), 1000},   {QStringLiteral("充票"), 800},
            {QStringLiteral("送票"), 800},    {QStringLiteral("单价"), 800},      {QStringLiteral("总金额"), 800},
            {QStringLiteral("收款金额"), 800}, {QStringLiteral("备注"), 2000},     {QStringLiteral("票号从"), 1300},
            {QStringLiteral("票号至"), 1000}, {QStringLiteral("id"), 10}};
}

db::Result<TopUpReport> topUpReport(db::Database& db, const QDate& start, const QDate& end)
{
    auto rows = db.query(QStringLiteral("SELECT charge.chr_time, company.KH_KH, charge.chr_product, charge.TotalNum, "
                                        "charge.Chr_times, charge.Chr_Stimes, charge.Chr_price, charge.chr_JE, "
                                        "charge.chr_SkJE, charge.description, charge.star_NUM, charge.end_NUM, "
                                        "charge.ID")
                             + kTopUpsOfRange,
                         daysOf(start, end));
    if (!rows)
        return rows.error();
    Sum total;
    Sum bought;
    Sum free;
    Sum amount;
    Sum received;
    TopUpReport out;
    out.rows.reserve(rows->size());
    for (const db::Row& row : *rows) {
        // Cells follow the select order, so they line up with topUpColumns after 序号.
        QStringList cells{dateCell(row.value(0))};
        for (int c = 1; c < row.size(); ++c)
            cells.append(cellText(row.value(c)));
        out.rows.append(cells);
        total.add(row.value(u"TotalNum"));
        bought.add(row.value(u"Chr_times"));
        free.add(row.value(u"Chr_Stimes"));
        amount.add(row.value(u"chr_JE"));
        received.add(row.value(u"chr_SkJE"));
    }
    // One empty cell for each column after 序号. The caption goes under 商品, and the sums go under
    // 总充票, 充票, 送票, 总金额 and 收款金额. 单价 and the text columns stay blank.
    out.totals = QStringList(13);
    out.totals[2] = kTotalsCaption;
    out.totals[3] = numberCell(total.value());
    out.totals[4] = numberCell(bought.value());
    out.totals[5] = numberCell(free.value());
    out.totals[7] = numberCell(amount.value());
    out.totals[8] = numberCell(received.value());
    return out;
}

db::Result<QList<QVariantList>> topUpExportRows(db::Database& db, const QDate& start, const QDate& end)
{
    // The charge columns come first, then the company columns, and each row is passed on as
    // stored.
    auto rows = db.query(QStringLiteral("SELECT charge.*, company.*") + kTopUpsOfRange, daysOf(start, end));
    if (!rows)
        return rows.error();
    QList<QVariantList> out;
    out.reserve(rows->size());
    for (const db::Row& row : *rows)
        out.append(row.values());
    return out;
}

} // namespace reports
