/*
 * Builds the selects and label texts of the main window's customer, call, order and cash lists,
 * and turns order and cash query rows into grid rows and totals. readOrderList runs an order
 * select and hands it to readOrders, which walks it once: each row's amounts go into
 * OrderTotals::add and each column's cell into db::GridRows. Ages come from minuteStamp measured
 * against the caller's minute, and colours from orderRowColor. kOrderColumns fixes the grid's
 * column order, so kOrderAgeColumn, kOrderQuantityColumn and the positional field[8]..field[11]
 * all depend on it. readCashTotals makes the same single pass over the cash journal.
 */
#include "app/lists.h"

#include "app/module1.h"
#include "db/dates.h"
#include "platform/numtext.h"

#include <charconv>

namespace app {

namespace {

// The function-local static is created on first use and starts empty, which means "use the system
// clock".
std::function<QDateTime()>& clock()
{
    static std::function<QDateTime()> now;
    return now;
}

QDateTime now()
{
    // The stored function is looked up on every call, so a clock set or cleared between reads
    // takes effect at once.
    return clock() ? clock()() : QDateTime::currentDateTime();
}

QString decimal(qint64 n)
{
    return QString::number(n);
}

} // namespace

void setListsClock(std::function<QDateTime()> nowFunction)
{
    // Moving in an empty function clears the hook, and now() then falls back to the system clock.
    clock() = std::move(nowFunction);
}

QDateTime listsNow()
{
    return now();
}

// ---- Customer and call lists -------------------------------------------

QString customerSelect(bool mayBrowse, bool addressFirst)
{
    // Only the name and address columns swap places; kh_id stays first and the other columns keep
    // their order.
    const QString nameAndAddress = addressFirst ? QStringLiteral("KH_DZ as 地址,KH_KH as 客户")
                                                : QStringLiteral("KH_KH as 客户,KH_DZ as 地址");
    return QStringLiteral("select kh_id,KH_NO as 编号,") + nameAndAddress
           + QStringLiteral(",KH_LXR as 联系人,KH_DH as 电话,KH_SKFS as 收款方式,KH_BZ as 备注  from Company ")
           + (mayBrowse ? QStringLiteral("where KH_ID<>1 order by KH_ID desc") : QStringLiteral("where 2=3"));
}

QString standardCustomerSelect(bool addressFirst)
{
    return customerSelect(HasRight(shared().UserRights, QStringLiteral("b_cust")), addressFirst);
}

QString customerCountText(qsizetype count)
{
    return QStringLiteral("客户数:") + decimal(count);
}

QString callSelect()
{
    return QStringLiteral(
        "select a.LD_ID,a.CL as 处理,a.RQ as 时间,a.DH as 电话号码,b.KH_NO as 编号,b.KH_KH as 客户名称,"
        "b.KH_DZ as 客户地址,b.KH_pq as 片区,a.pp as 订购品牌,a.JSR as 接线人,a.DESCRIPT as 事由,a.KH_ID,b.KH_KH "
        "from LDKH a inner join Company b on a.KH_ID=b.KH_ID "
        "where a.RQ>=? and a.RQ<=? order by a.CL desc,a.RQ desc");
}

QString handledMark(const QString& text, bool isNull)
{
    if (isNull)
        return QString();
    // Text that is not a number comes back unchanged. For example, "1" gives "√", "0" gives "--"
    // and "abc" gives "abc".
    bool number = false;
    const double flag = text.toDouble(&number);
    if (!number)
        return text;
    return flag != 0 ? QStringLiteral("√") : QStringLiteral("--");
}

// ---- Order list ----------------------------------------------------------

QString orderSelectHead()
{
    return QStringLiteral(
        "select a.Sal_ID,a.Sal_NO,b.KH_PQ,b.KH_NO,b.KH_KH,b.KH_DH,a.Sal_ywy,a.totlemoney,a.receivemoney,a.SYJ,"
        "a.HT,a.SP,a.TotalNum,a.Sal_SKFS,a.operater,a.description,a.Odstate,a.KH_DZ,a.Sal_DATE "
        "from Sales a inner join Company b on b.KH_NO=a.KH_NO");
}

QString standardOrderSelect()
{
    return orderSelectHead()
           + QStringLiteral(" where a.Sal_DATE>=? and a.Sal_DATE<=? order by a.Odstate,a.Sal_DATE desc");
}

QVariantList dateRangeParams(const QDate& first, const QDate& last)
{
    const db::DateRange range = db::rangeThroughEndDay(first, last);
    return {range.from, range.through};
}

std::optional<qint64> minuteStamp(QByteArrayView s)
{
    // "yyyy-MM-dd HH:mm", seconds and anything after them ignored.
    if (s.size() < 16 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':')
        return std::nullopt;
    auto number = [&s](int from, int length, int& out) {
        const char* begin = s.data() + from;
        // The parse must consume exactly `length` characters, so a short or padded field such as
        // "7 " is rejected.
        const auto r = std::from_chars(begin, begin + length, out);
        return r.ec == std::errc() && r.ptr == begin + length;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    if (!number(0, 4, y) || !number(5, 2, mo) || !number(8, 2, d) || !number(11, 2, h) || !number(14, 2, mi))
        return std::nullopt;
    const QDate day(y, mo, d);
    // QDate rejects impossible days such as month 13; hour and minute upper bounds are checked by
    // hand.
    if (!day.isValid() || h > 23 || mi > 59)
        return std::nullopt;
    // The result is a minute count from the Julian day base. For example, 08:07 adds 8*60+7 = 487
    // to the day's 1440-per-day base.
    return day.toJulianDay() * 1440 + h * 60 + mi;
}

qint64 minuteStamp(const QDateTime& moment)
{
    const QTime t = moment.time();
    // Seconds are dropped on both sides, so an age counts minute boundaries crossed: 08:07:59 to
    // 08:08:00 is 1.
    return moment.date().toJulianDay() * 1440 + t.hour() * 60 + t.minute();
}

std::optional<qint64> orderAgeMinutes(QByteArrayView storedDate, qint64 nowMinute)
{
    const std::optional<qint64> stamp = minuteStamp(storedDate);
    if (!stamp)
        return std::nullopt;
    // This is negative when the stored time lies after `nowMinute`.
    return nowMinute - *stamp;
}

QByteArray orderAgeText(QByteArrayView storedDate, std::optional<qint64> odstate, qint64 nowMinute)
{
    const std::optional<qint64> age = orderAgeMinutes(storedDate, nowMinute);
    if (!age)
        return {};
    // Copies the five characters at offsets 11..15, which the minuteStamp length check above has
    // already guaranteed.
    QByteArray text(storedDate.data() + 11, 5);  // HH:mm
    // For example, state 0 with an age of 25 gives "08:07-25", while state 2 or a null state
    // leaves "08:07".
    if (odstate && *odstate < 2) {
        char buf[24];
        // 24 bytes hold any qint64 in decimal, sign included.
        const auto r = std::to_chars(buf, buf + sizeof buf, *age);
        text.append('-');
        text.append(buf, r.ptr - buf);
    }
    return text;
}

quint32 orderRowColor(std::optional<qint64> odstate, bool hasDeliveryPerson, std::optional<qint64> ageMinutes,
                      qint64 timeLimit)
{
    quint32 color = kNoRowColor;
    if (odstate) {
        if (*odstate == 0)
            color = hasDeliveryPerson ? kAssignedColor : kUnprintedColor;
        else if (*odstate == 1)
            color = kPrintedColor;
        else if (*odstate == 2)
            color = kClosedColor;
        // Lateness overrides only the colours of open states. For example, state 1, age 40 and
        // limit 30 give kLateColor. An unreadable age is never late, and states above 2 stay
        // kNoRowColor.
        if (*odstate < 2 && ageMinutes && *ageMinutes > timeLimit)
            color = kLateColor;
    }
    return color;
}

bool countsAsUnpaid(QByteArrayView method)
{
    // Compared as exact UTF-8 bytes with no trimming, so a method with trailing blanks does not
    // count.
    static const QByteArray methods[] = {QByteArrayLiteral("现金"), QByteArrayLiteral("签单"),
                                         QByteArrayLiteral("支付宝"), QByteArrayLiteral("微信"),
                                         QByteArrayLiteral("月结")};
    for (const QByteArray& m : methods) {
        if (method == m)
            return true;
    }
    return false;
}

void OrderTotals::add(const OrderAmounts& order)
{
    ++count;
    sales += order.total;
    quantity += order.quantity;
    // The deposit counts as received but does not reduce unpaid. For example, total 100, received
    // 60 and deposit 20 add 80 received and, for a counting method, 40 unpaid.
    received += order.received + order.deposit;
    // An overpayment adds nothing and never cancels another order's shortfall.
    if (order.unpaidMethod && order.total > order.received)
        unpaid += order.total - order.received;
    returnedEmpties += order.returnedEmpties;
    tickets += order.tickets;
}

QString salesNunText(const OrderTotals& t)
{
    return decimal(t.count) + QStringLiteral(" 条销售记录  总销售额: ￥") + platform::numText(t.sales);
}

QString salesRecText(const OrderTotals& t)
{
    return QStringLiteral("总收款:￥") + platform::numText(t.received) + QStringLiteral("  总收票 ")
           + platform::numText(t.tickets) + QStringLiteral("  张  未收款:") + platform::numText(t.unpaid);
}

QString salesHPText(const OrderTotals& t)
{
    return QStringLiteral("总数量 ") + platform::numText(t.quantity) + QStringLiteral("     回空桶 ")
           + platform::numText(t.returnedEmpties);
}

namespace {

// The first column has a fixed width of 240 twips and the last uses the grid default. Reordering
// these rows shifts the age and quantity indexes and the field[8..11] lookups in readOrders.
const OrderColumn kOrderColumns[] = {
    {"", nullptr, 0, 240},
    {"Sal_id", "Sal_ID", 0, 16},
    {"NO", "Sal_NO", 0.07, 0},
    {"时效", nullptr, 0.04, 0},
    {"编号", "KH_NO", 0.04, 0},
    {"客户名称", "KH_KH", 0.1, 0},
    {"客户电话", "KH_DH", 0.09, 0},
    {"送货员", "Sal_ywy", 0.03, 0},
    {"总金额", "totlemoney", 0.04, 0},
    {"收款金额", "receivemoney", 0.04, 0},
    {"回桶", "HT", 0.03, 0},
    {"收票", "SP", 0.02, 0},
    {"数量", "TotalNum", 0.03, 0},
    {"收款方式", "Sal_SKFS", 0.04, 0},
    {"操作者", "operater", 0.03, 0},
    {"备注", "description", 0.08, 0},
    {"配送地址", "KH_DZ", 0.12, 0},
    {"", nullptr, 0, -1},
};
constexpr int kOrderColumnCount = int(std::size(kOrderColumns));

} // namespace

std::span<const OrderColumn> orderColumns()
{
    return kOrderColumns;
}

QStringList orderCaptions()
{
    QStringList captions;
    for (const OrderColumn& c : kOrderColumns)
        captions.append(QString::fromUtf8(c.caption));
    return captions;
}

namespace {

// Reads the whole select into the grid's rows and the totals. Fails on the
// first error, leaving `builder` and `totals` partly filled.
db::Status readOrders(db::GridQuery& query, qint64 nowMinute, qint64 timeLimit, db::GridRows& builder,
                      OrderTotals& totals)
{
    int field[kOrderColumnCount];
    // Columns without a field get -1, so the row loop writes an empty cell for them.
    for (int c = 0; c < kOrderColumnCount; ++c)
        field[c] = kOrderColumns[c].field ? query.columnIndex(QString::fromLatin1(kOrderColumns[c].field)) : -1;
    auto at = [&query](const char* name) { return query.columnIndex(QString::fromLatin1(name)); };
    // These fields drive totals, age and colour independently of which columns are displayed.
    const int odstateAt = at("Odstate"), dateAt = at("Sal_DATE"), ywyAt = at("Sal_ywy"), syjAt = at("syj"),
              skfsAt = at("Sal_SKFS");
    // These positions are totlemoney, receivemoney, HT and SP in kOrderColumns.
    const int totalAt = field[8], receivedAt = field[9], htAt = field[10], spAt = field[11],
              quantityAt = field[kOrderQuantityColumn];

    for (;;) {
        db::Result<bool> more = query.next();
        // A failed step stops the read at once, leaving earlier rows in the builder and in the
        // totals.
        if (!more)
            return more.status();
        if (!*more)
            return {};
        const std::optional<qint64> odstate =
            query.isNumber(odstateAt) ? std::optional<qint64>(query.toInt(odstateAt)) : std::nullopt;
        const QByteArrayView date = query.utf8(dateAt);

        OrderAmounts amounts;
        amounts.total = query.toDouble(totalAt);
        amounts.received = query.toDouble(receivedAt);
        amounts.deposit = query.toDouble(syjAt);
        amounts.returnedEmpties = query.toDouble(htAt);
        amounts.tickets = query.toDouble(spAt);
        amounts.quantity = query.toDouble(quantityAt);
        amounts.unpaidMethod = countsAsUnpaid(query.utf8(skfsAt));
        totals.add(amounts);

        for (int c = 0; c < kOrderColumnCount; ++c) {
            if (c == kOrderAgeColumn)
                builder.addText(QByteArrayView(orderAgeText(date, odstate, nowMinute)));
            else if (c == kOrderQuantityColumn && query.isNumber(quantityAt) && amounts.quantity == 0)
                builder.addText(QByteArrayView());
            else if (field[c] >= 0)
                builder.addValue(query, field[c]);
            else
                builder.addText(QByteArrayView());
        }
        // Set after the row's cells; the delivery person counts as present only when Sal_ywy has
        // text.
        builder.setRowColor(
            orderRowColor(odstate, !query.utf8(ywyAt).isEmpty(), orderAgeMinutes(date, nowMinute), timeLimit));
    }
}

} // namespace

db::Result<OrderList> readOrderList(db::Database& conn, const QString& sql, const QVariantList& params,
                                    qint64 nowMinute, qint64 timeLimit)
{
    db::Result<db::GridQuery> query = db::GridQuery::run(conn, sql, params);
    if (!query)
        return query.error();
    // The grid starts with the column captions and the totals start at zero.
    OrderList list{db::GridRows(orderCaptions()), {}};
    // On failure the whole list is dropped, so a partly filled builder never reaches the caller.
    if (db::Status s = readOrders(*query, nowMinute, timeLimit, list.rows, list.totals); !s)
        return s.error();
    return list;
}

// ---- Cash summary --------------------------------------------------------

int cashItemSign(const QString& item)
{
    static const QStringList in = {QStringLiteral("收押金"), QStringLiteral("收月结款"), QStringLiteral("收气票款"),
                                   QStringLiteral("充气票款"), QStringLiteral("收其它款")};
    static const QStringList out = {QStringLiteral("退押金"), QStringLiteral("付其它款")};
    // Items are matched exactly. An item in neither list gives 0 and moves no money, but its
    // cylinders still count in CashTotals::add.
    if (in.contains(item))
        return 1;
    if (out.contains(item))
        return -1;
    return 0;
}

void CashTotals::add(const QString& item, double amount, double cylinders)
{
    const int sign = cashItemSign(item);
    if (sign > 0)
        moneyIn += amount;
    else if (sign < 0)
        moneyOut += amount;
    returnedCylinders += cylinders;
}

QString cashSummaryText(const CashTotals& t)
{
    // Shows the net, money in minus money out, as one amount.
    return QStringLiteral("其它收入:￥") + platform::numText(t.moneyIn - t.moneyOut) + QStringLiteral(" 元    其它回瓶:")
           + platform::numText(t.returnedCylinders);
}

QString cashJournalSelect(bool oneOperator)
{
    return QStringLiteral(
               "select b.KH_NO,b.KH_KH,a.FSDate,a.XJitemName,a.XJJE,a.XJTTSL,a.XJBZ,a.XJCZZ "
               "from XJMX a inner join company b on a.KH_NO = b.KH_NO where a.FSDate>=? and a.FSDate<=?")
           + (oneOperator ? QStringLiteral(" and a.XJCZZ=?") : QString()) + QStringLiteral(" order by a.FSDate desc");
}

db::Result<CashTotals> readCashTotals(db::Database& conn, const QVariantList& rangeParams,
                                      const QString& operatorName)
{
    QVariantList params = rangeParams;
    // An empty name selects every operator, and the same test picks the select so that the
    // placeholders and parameters stay in step.
    if (!operatorName.isEmpty())
        params.append(operatorName);
    db::Result<db::GridQuery> query = db::GridQuery::run(conn, cashJournalSelect(!operatorName.isEmpty()), params);
    if (!query)
        return query.error();
    const int item = query->columnIndex(u"XJitemName"), amount = query->columnIndex(u"XJJE"),
              cylinders = query->columnIndex(u"XJTTSL");
    CashTotals sums;
    for (;;) {
        db::Result<bool> more = query->next();
        if (!more)
            return more.error();
        // The end of the rows returns the sums; an error earlier returns nothing of them.
        if (!*more)
            return sums;
        sums.add(QString::fromUtf8(query->utf8(item)), query->toDouble(amount), query->toDouble(cylinders));
    }
}

} // namespace app
