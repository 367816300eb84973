/*
 * Reads what the new-order window needs from the database and formats stored values as box text.
 * It covers the day's order counter, the staff and product lists, customer lookups, a customer's
 * addresses and default lines, and a product's last price. openOrderDay resets the shared counter
 * row when the day changes and then rereads it. orderNumber builds a number from that day text and
 * a sequence. orderAmounts reuses detailAmounts from the modify window, so both windows compute
 * amounts alike. boxText is also used by orderdetail.cpp.
 */
#include "orders/orderentry.h"

#include "db/dates.h"
#include "orders/orderdetail.h"
#include "platform/dateformats.h"
#include "platform/numtext.h"

namespace orders {

// Doubles go through platform::numText instead of QVariant's own conversion, so stored numbers
// show as computed ones do; a null value gives a null text.
QString boxText(const db::Row& row, QStringView column)
{
    const QVariant v = row.value(column);
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Double)
        return platform::numText(v.toDouble());
    return v.toString();
}

namespace {

OrderLine lineOf(const db::Row& row)
{
    return {boxText(row, u"productname"), boxText(row, u"description"), boxText(row, u"price"), boxText(row, u"num"),
            boxText(row, u"unitprice")};
}

// Null values are skipped, so the list can be shorter than the rows read.
db::Result<QStringList> firstColumn(db::Database& conn, const QString& sql, const QVariantList& params = {})
{
    db::Result<QList<db::Row>> rows = conn.query(sql, params);
    if (!rows)
        return rows.error();
    QStringList out;
    for (const db::Row& row : *rows) {
        if (!row.value(0).isNull())
            out.append(row.value(0).toString());
    }
    return out;
}

db::Result<std::optional<db::Row>> readCounter(db::Database& conn)
{
    // Only the first JSQ row by rowid serves as the counter.
    return conn.queryOne(QStringLiteral("SELECT rowid AS rid, Today, LSH, PrintOpt FROM JSQ ORDER BY rowid LIMIT 1"));
}

} // namespace

db::Result<OrderDay> openOrderDay(db::Database& conn, const QDate& today)
{
    db::Result<std::optional<db::Row>> counter = readCounter(conn);
    if (!counter)
        return counter.error();
    // No counter row gives an OrderDay with found false.
    if (!counter->has_value())
        return OrderDay{};
    const QString todayText = platform::shortDateText(today);
    const db::Row& row = **counter;
    if (row.text(u"Today") != todayText) {
        // Only the row as it was read is reset: a station that started the
        // day meanwhile keeps its count.
        db::Result<int> reset = conn.exec(
            QStringLiteral("UPDATE JSQ SET Today = ?, LSH = 0 WHERE rowid = ? AND Today IS ? AND LSH IS ?"),
            {todayText, row.value(u"rid"), row.value(u"Today"), row.value(u"LSH")});
        if (!reset)
            return reset.error();
        // The counter is reread whether or not this station's reset changed the row, so a count
        // another station started meanwhile is what is returned.
        counter = readCounter(conn);
        if (!counter)
            return counter.error();
        if (!counter->has_value())
            return OrderDay{};
    }
    const db::Row& now = **counter;
    OrderDay day;
    day.found = true;
    day.today = now.text(u"Today");
    day.lastNumber = now.toInt(u"LSH", 0);
    day.printOption = now.text(u"PrintOpt");
    return day;
}

QString orderNumber(const QString& dayText, qint64 sequence)
{
    // The day text is read in the short date format first and, failing that, as a stored
    // date-time; if neither works, the number is empty.
    QDate day = QDate::fromString(dayText, platform::dateFormat(platform::DateFormatItem::ShortDate));
    if (!day.isValid()) {
        const std::optional<QDateTime> parsed = db::parseDateTime(dayText);
        if (!parsed)
            return QString();
        day = parsed->date();
    }
    // Example: sequence 7 gives "SH", the day as yyMMdd, "-" and "0007"; four digits is only a
    // minimum width, so a sequence above 9999 comes out longer.
    return QStringLiteral("SH") + day.toString(QStringLiteral("yyMMdd")) + QLatin1Char('-')
           + QStringLiteral("%1").arg(sequence, 4, 10, QLatin1Char('0'));
}

db::Result<QStringList> staffNames(db::Database& conn)
{
    return firstColumn(conn, QStringLiteral("SELECT XM FROM YWY ORDER BY rowid"));
}

db::Result<QStringList> productNames(db::Database& conn)
{
    return firstColumn(conn, QStringLiteral("SELECT product FROM product ORDER BY id"));
}

namespace {

db::Result<std::optional<OrderCustomer>> oneCustomer(db::Database& conn, const QString& sql, const QVariant& key)
{
    db::Result<std::optional<db::Row>> found = conn.queryOne(sql, {key});
    if (!found)
        return found.error();
    if (!found->has_value())
        return std::optional<OrderCustomer>();
    const db::Row& row = **found;
    // The call lookup selects NULL as KH_YWY, so a customer found through a call carries no stored
    // delivery person.
    return std::optional<OrderCustomer>(OrderCustomer{row.text(u"KH_NO"), row.text(u"KH_KH"), row.text(u"KH_YWY")});
}

} // namespace

db::Result<std::optional<OrderCustomer>> customerByNumber(db::Database& conn, const QString& number)
{
    return oneCustomer(conn,
                       QStringLiteral("SELECT KH_NO, KH_KH, KH_YWY FROM company WHERE KH_NO = ? ORDER BY KH_ID LIMIT 1"),
                       number);
}

db::Result<std::optional<OrderCustomer>> customerOfCall(db::Database& conn, qint64 callId)
{
    return oneCustomer(conn,
                       QStringLiteral("SELECT b.KH_NO, b.KH_KH, NULL AS KH_YWY FROM LDKH a INNER JOIN company b "
                                      "ON a.KH_ID = b.KH_ID WHERE a.LD_ID = ?"),
                       callId);
}

OrderAmounts orderAmounts(const QList<OrderLine>& lines)
{
    // A new order's lines have no residue refund.
    QList<DetailLine> asDetail;
    for (const OrderLine& line : lines)
        asDetail.append({line.product, line.description, line.price, line.num, line.amount, QString(), QString(),
                         QString(), 0});
    const DetailAmounts amounts = detailAmounts(asDetail);
    OrderAmounts out;
    for (const std::optional<QString>& amount : amounts.lineAmounts)
        out.lineAmounts.append(amount.value_or(QString()));
    out.total = amounts.total;
    return out;
}

db::Result<std::optional<CustomerDefaults>> customerDefaults(db::Database& conn, const QString& customerNumber)
{
    db::Result<std::optional<db::Row>> found = conn.queryOne(
        QStringLiteral("SELECT KH_NO, KH_PP1, KH_PP1DJ, KH_DZ FROM company WHERE KH_NO = ? ORDER BY KH_ID LIMIT 1"),
        {customerNumber});
    if (!found)
        return found.error();
    if (!found->has_value())
        return std::optional<CustomerDefaults>();
    const db::Row& customer = **found;
    CustomerDefaults d;
    d.number = customer.text(u"KH_NO");
    // The card's own KH_DZ comes first, then the extra addresses from the KH_DZ table in rowid
    // order.
    d.addresses.append(customer.text(u"KH_DZ"));
    db::Result<QStringList> extra =
        firstColumn(conn, QStringLiteral("SELECT KH_DZ FROM KH_DZ WHERE KH_NO = ? ORDER BY rowid"), {d.number});
    if (!extra)
        return extra.error();
    d.addresses += *extra;

    // Every line at the newest date and time: an order's lines share its
    // moment, so this is the whole previous order.
    db::Result<QList<db::Row>> previous = conn.query(
        QStringLiteral("SELECT productname, description, price, num, unitprice FROM SalesMX "
                       "WHERE KH_NO = ? AND price > 0.2 AND Sal_DATE = "
                       "(SELECT MAX(Sal_DATE) FROM SalesMX WHERE KH_NO = ? AND price > 0.2) ORDER BY rowid"),
        {d.number, d.number});
    if (!previous)
        return previous.error();
    for (const db::Row& row : *previous)
        d.lines.append(lineOf(row));
    // True only when lines came from a previous order, not when they came from the brand fallback
    // below.
    d.linesFromPreviousOrder = !d.lines.isEmpty();
    const QString brand = customer.text(u"KH_PP1");
    // With no previous line but a KH_PP1 brand, one line is made: size "15KG", quantity 1, and
    // KH_PP1DJ as both price and amount.
    if (d.lines.isEmpty() && !brand.isEmpty()) {
        const QString price = boxText(customer, u"KH_PP1DJ");
        d.lines.append({brand, QStringLiteral("15KG"), price, QStringLiteral("1"), price});
    }
    return std::optional<CustomerDefaults>(d);
}

db::Result<std::optional<OrderLine>> lastPriceLine(db::Database& conn, const QString& customerNumber,
                                                   const QString& product)
{
    db::Result<std::optional<db::Row>> found = conn.queryOne(
        QStringLiteral("SELECT productname, description, price, num, unitprice FROM SalesMX "
                       "WHERE KH_NO = ? AND productname = ? AND price > 0.2 "
                       "ORDER BY Sal_DATE DESC, rowid DESC LIMIT 1"),
        {customerNumber, product});
    if (!found)
        return found.error();
    if (!found->has_value())
        return std::optional<OrderLine>();
    return std::optional<OrderLine>(lineOf(**found));
}

QString withQuickRemark(const QString& remark, const QString& phrase)
{
    // The phrase is appended after two blanks, even when the remark is empty.
    return remark + QStringLiteral("  ") + phrase;
}

QString withoutQuickRemark(const QString& remark, const QString& phrase, bool keepBlanks)
{
    QString out = remark;
    // QString::remove drops every occurrence. With keepBlanks only the phrase goes and its two
    // leading blanks stay; otherwise the blanks go with it, so "a  b" less "b" gives "a".
    return out.remove(keepBlanks ? phrase : QStringLiteral("  ") + phrase);
}

} // namespace orders
