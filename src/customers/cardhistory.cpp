/*
 * Reads a customer card's history tabs from the database into grid rows. The tabs are deliveries
 * with totals, cylinders still owed per product, and plain listings of the cash journal, ticket
 * top-ups and calls. readHistory picks the reader for each tab and passes the customer key or
 * number that tab's query needs. historyColumns supplies headings and widths; both card sizes
 * share them, except that the compact card has its own tables for three tabs. DeliverySummary
 * turns the delivery totals into caption texts, and blankHistory builds an empty grid of a tab's
 * shape.
 */
#include "customers/cardhistory.h"

#include "app/lists.h"
#include "platform/numtext.h"

#include <QSet>

namespace customers {

namespace {

// A date stored at midnight reads as the day alone, as the office has
// always seen its dates.
QString shownDate(const char* column)
{
    // substr from position 12 takes the time part of a stored date-time text. When that part is
    // 00:00:00, only the first ten characters, the date, are shown.
    return QStringLiteral("case when substr(%1, 12) = '00:00:00' then substr(%1, 1, 10) else %1 end")
        .arg(QLatin1String(column));
}

QStringList headings(HistoryTab tab)
{
    // Headings come from historyColumns called without a size, so they follow its default size.
    QStringList captions;
    for (const HistoryColumn& c : historyColumns(tab))
        captions.append(QString::fromUtf8(c.heading));
    return captions;
}

// Every row of `sql` as the tab's cells, under the tab's headings.
db::Result<History> plainTab(db::Database& db, HistoryTab tab, const QString& sql, const QVariantList& params)
{
    // The grid takes the select's columns in order, and the captions then replace them index by
    // index. Each select must therefore list its columns in heading order.
    db::Result<db::GridRows> rows = db::GridRows::fromSelect(db, sql, params);
    if (!rows)
        return rows.error();
    const QStringList captions = headings(tab);
    for (int i = 0; i < captions.size(); ++i)
        rows->setCaption(i, captions[i]);
    History history;
    history.rows = std::move(*rows);
    return history;
}

quint32 stateColor(const db::GridQuery& query, int column)
{
    // A null state gives no colour. The values 0, 1 and 2 map to the unprinted, printed and closed
    // colours, and any other value again gives no colour.
    if (query.isNull(column))
        return db::GridRows::kNoColor;
    switch (query.toInt(column)) {
    case 0:
        return app::kUnprintedColor;
    case 1:
        return app::kPrintedColor;
    case 2:
        return app::kClosedColor;
    default:
        return db::GridRows::kNoColor;
    }
}

db::Result<History> deliveries(db::Database& db, qint64 customerId)
{
    // The join yields one row per order line, with the newest order first and lines in stored
    // order within each order.
    auto query = db::GridQuery::run(
        db,
        QStringLiteral("select a.Sal_ID, a.Sal_NO, b.productname, a.Sal_ywy, a.totlemoney, a.receivemoney, a.HT, "
                       "a.SP, a.TotalNum, a.operater, a.description, a.Odstate "
                       "from Sales a inner join SalesMX b on a.indexflag = b.indexflag "
                       "where a.KH_NO = (select KH_NO from company where KH_ID = ?) "
                       "order by a.Sal_ID desc, b.rowid"),
        {customerId});
    if (!query)
        return query.error();
    // These indices follow the select's column order.
    enum { Id, Number, Product, Person, Total, Cash, Empties, Tickets, Quantity, Operator, Remark, State };
    History history;
    history.rows = db::GridRows(headings(HistoryTab::Deliveries));
    DeliverySummary& sum = history.summary;
    QSet<qint64> counted;
    for (;;) {
        const db::Result<bool> more = query->next();
        if (!more)
            return more.error();
        if (!*more)
            break;
        // Each grid row starts with an empty cell under the blank first heading, followed by the
        // eleven columns Id through Remark. State only colours the row.
        history.rows.addText(QByteArrayView());
        for (int c = Id; c <= Remark; ++c)
            history.rows.addValue(*query, c);
        history.rows.setRowColor(stateColor(*query, State));
        // An order with several lines fills several grid rows, but its money and counts are added
        // once, on its first row. For example, a two-line order with total 100 adds 100 and counts
        // as one order.
        if (!counted.contains(query->toInt(Id))) {
            counted.insert(query->toInt(Id));
            ++sum.orders;
            sum.total += query->toDouble(Total);
            sum.cash += query->toDouble(Cash);
            sum.tickets += query->toDouble(Tickets);
            sum.quantity += query->toDouble(Quantity);
            sum.empties += query->toDouble(Empties);
        }
    }
    return history;
}

db::Result<History> owedCylinders(db::Database& db, const QString& customerNo)
{
    // Delivered and returned counts are summed per product over all of the customer's lines,
    // matched on the trimmed customer number.
    const auto groups = db.query(QStringLiteral("select productname, sum(num) as delivered, sum(Hpnum) as returned "
                                                "from SalesMX where KH_NO = ? group by productname"),
                                 {customerNo.trimmed()});
    if (!groups)
        return groups.error();
    // Every product is read to learn which ones are returnable; a product counts only when isHP is
    // the text 1.
    const auto products = db.query(QStringLiteral("select product, isHP from product"));
    if (!products)
        return products.error();
    QSet<QString> returnable;
    for (const db::Row& p : *products) {
        if (p.text(u"isHP") == QLatin1String("1"))
            returnable.insert(p.text(u"product"));
    }
    History history;
    history.rows = db::GridRows(headings(HistoryTab::OwedCylinders));
    for (const db::Row& g : *groups) {
        const QString product = g.text(u"productname");
        // A sum without a value (lines of open orders carry no returned
        // count) leaves the difference unknown, and the row empty.
        const bool known = !g.isNull(u"delivered") && !g.isNull(u"returned");
        const double owed = g.toDouble(u"delivered") - g.toDouble(u"returned");
        // Every product group gives a grid row, shown or not, so the row count equals the group
        // count. For example, 5 delivered and 3 returned of a returnable product shows 2. A
        // balance of 0, or a non-returnable product, leaves the row blank.
        history.rows.addText(QByteArrayView());
        if (known && owed != 0 && returnable.contains(product)) {
            history.rows.addText(product);
            history.rows.addNumber(owed);
        } else {
            history.rows.addText(QByteArrayView());
            history.rows.addText(QByteArrayView());
        }
    }
    return history;
}

// Sums of money are kept to the four places money is stored with.
QString sumText(double sum)
{
    // Rounds half to even at four places before formatting, so a value exactly halfway between two
    // four-place values goes to the even one.
    return platform::numText(platform::roundHalfEven(sum, 4));
}

} // namespace

const std::vector<HistoryColumn>& historyColumns(HistoryTab tab, CardSize size)
{
    static const std::vector<HistoryColumn> compactCash = {
        {"", 160},       {"发生时间", 960}, {"费用项目", 1280}, {"发生金额", 800},
        {"退空瓶", 800},  {"退瓶数量", 800}, {"备注", 3200},     {"操作者", 800},
    };
    static const std::vector<HistoryColumn> compactTickets = {
        {"", 160},       {"充票日期", 960}, {"商品", 1280},     {"总充票", 640}, {"充票", 480},   {"送票", 480},
        {"单价", 480},    {"总金额", 640},   {"收款金额", 640},  {"备注", 1280},  {"票号从", 640}, {"票号至", 640},
    };
    static const std::vector<HistoryColumn> compactCalls = {
        {"", 160}, {"来电时间", 1920}, {"来电号码", 1280}, {"处理", 800}, {"接线人", 800}, {"录音文件名", 2240},
    };
    // The compact card has its own tables only for the cash, ticket and call tabs; the other two
    // tabs fall through to the large tables.
    if (size == CardSize::Compact) {
        switch (tab) {
        case HistoryTab::CashJournal:
            return compactCash;
        case HistoryTab::TicketTopUps:
            return compactTickets;
        case HistoryTab::Calls:
            return compactCalls;
        case HistoryTab::Deliveries:
        case HistoryTab::OwedCylinders:
            break;  // as wide as the large card's
        }
    }
    // The Sal_id column gets a width of only 16, which keeps the key in each row while leaving it
    // almost hidden.
    static const std::vector<HistoryColumn> deliveries = {
        {"", 160},        {"Sal_id", 16},  {"时间", 1600}, {"商品", 800},   {"送货员", 800},  {"总金额", 800},
        {"收款金额", 800}, {"回瓶", 640},    {"收票", 640},  {"数量", 800},   {"操作者", 800},  {"备注", 1600},
    };
    static const std::vector<HistoryColumn> cash = {
        {"", 180},       {"发生时间", 1080}, {"费用项目", 1600}, {"发生金额", 900},
        {"退空瓶", 900},  {"退瓶数量", 900},  {"备注", 3600},     {"操作者", 900},
    };
    static const std::vector<HistoryColumn> tickets = {
        {"", 180},       {"充票日期", 1080}, {"商品", 1440},   {"总充票", 720}, {"充票", 540},   {"送票", 540},
        {"单价", 540},    {"总金额", 720},   {"收款金额", 800}, {"备注", 1600},  {"票号从", 800}, {"票号至", 800},
    };
    static const std::vector<HistoryColumn> calls = {
        {"", 200}, {"来电时间", 2400}, {"来电号码", 2400}, {"处理", 800}, {"接线人", 1000}, {"录音文件名", 3080},
    };
    static const std::vector<HistoryColumn> owed = {{"", 160}, {"商品名称", 2560}, {"欠瓶数量", 1280}};
    // OwedCylinders, and any value outside the listed cases, gets the owed table.
    switch (tab) {
    case HistoryTab::Deliveries:
        return deliveries;
    case HistoryTab::CashJournal:
        return cash;
    case HistoryTab::TicketTopUps:
        return tickets;
    case HistoryTab::Calls:
        return calls;
    case HistoryTab::OwedCylinders:
        break;
    }
    return owed;
}

QString DeliverySummary::ordersText() const
{
    // For example, 3 orders give "3 条订气记录  总销售额:￥" followed by the rounded total.
    return QString::number(orders) + QStringLiteral(" 条订气记录  总销售额:￥") + sumText(total);
}

QString DeliverySummary::cashText() const
{
    return QStringLiteral("总现金: ￥") + sumText(cash) + QStringLiteral("  总收票 ") + sumText(tickets) + QStringLiteral(" 张");
}

QString DeliverySummary::quantityText() const
{
    return QStringLiteral("总数量 ") + sumText(quantity) + QStringLiteral("  回空瓶 ") + sumText(empties);
}

// Deliveries, ticket top-ups and calls find the customer by key; owed cylinders and the cash
// journal find it by customer number.
db::Result<History> readHistory(db::Database& db, HistoryTab tab, const CardKeys& keys)
{
    switch (tab) {
    case HistoryTab::Deliveries:
        return deliveries(db, keys.customerId);
    case HistoryTab::OwedCylinders:
        return owedCylinders(db, keys.customerNo);
    case HistoryTab::CashJournal:
        // The select's first column is an empty text, which fills the blank first heading.
        return plainTab(db, tab,
                        QStringLiteral("select '', %1, XJitemName, XJJE, XJTT, XJTTSL, XJBZ, XJCZZ from XJMX "
                                       "where KH_NO = ? order by FSDate desc")
                            .arg(shownDate("FSDate")),
                        {keys.customerNo});
    case HistoryTab::TicketTopUps:
        // Here the first, blank-headed column carries the record ID instead of an empty text.
        return plainTab(db, tab,
                        QStringLiteral("select ID, %1, chr_product, TotalNum, Chr_times, Chr_Stimes, Chr_price, chr_JE, "
                                       "chr_SkJE, description, star_NUM, end_NUM from charge "
                                       "where companyid = ? order by ID desc")
                            .arg(shownDate("chr_time")),
                        {keys.customerId});
    case HistoryTab::Calls:
        // A nonzero handled flag shows as a check mark; zero shows as an empty cell.
        return plainTab(db, tab,
                        QStringLiteral("select '', %1, DH, case when CL <> 0 then '√' else '' end, Jsr, WavFile "
                                       "from LDKH where KH_ID = ? order by LD_ID desc")
                            .arg(shownDate("RQ")),
                        {keys.customerId});
    }
    // Reached only with a tab value outside the enum; it is reported as an error rather than as an
    // empty grid.
    return db::Error{db::Error::Io, 0, QStringLiteral("no such tab")};
}

db::GridRows blankHistory(HistoryTab tab, qsizetype rows)
{
    // Adds rows × columns empty cells, so the grid has the tab's shape with nothing in it. Zero
    // rows gives the headings alone.
    db::GridRows blank(headings(tab));
    for (qsizetype r = 0; r < rows; ++r) {
        for (int c = 0; c < blank.columnCount(); ++c)
            blank.addText(QByteArrayView());
    }
    return blank;
}

} // namespace customers
