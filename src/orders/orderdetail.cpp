/*
 * Fills the modify-order window from a saved order, recomputes what the window derives from its
 * line boxes, and reads and stamps what a receipt reprint needs. loadOrderDetail reads the
 * as-loaded snapshot, the header, its customer, the staff list and the lines inside one
 * transaction, so the boxes and the snapshot agree. It turns stored values into box text through
 * boxText and dateBoxText. The recomputing functions take only the line list, never a connection,
 * and each walks just the first listedLineCount lines.
 */
#include "orders/orderdetail.h"

#include "db/dates.h"
#include "orders/orderentry.h"
#include "platform/dateformats.h"
#include "platform/numtext.h"
#include "platform/textwidth.h"

namespace orders {

QString dateBoxText(const QVariant& stored)
{
    // A null stored value gives a null text, which the window reads as "keep what the box holds".
    if (stored.isNull())
        return QString();
    const QString text = stored.toString();
    const std::optional<QDateTime> moment = db::fromStorage(text);
    // Text that db::fromStorage cannot read as a moment is shown exactly as stored rather than
    // dropped.
    if (!moment)
        return text;
    QString shown = platform::shortDateText(moment->date());
    // A moment at midnight shows only the short date; one at any other time gets a blank and the
    // time in the platform's time format.
    if (moment->time() != QTime(0, 0))
        shown += QLatin1Char(' ') + platform::timeFormatText(moment->time());
    return shown;
}

db::Result<OrderDetail> loadOrderDetail(db::Database& conn, qint64 orderId)
{
    OrderDetail d;
    // What the window shows and what its actions compare are read at one
    // moment; nothing is written, so the transaction ends without a commit.
    db::Transaction oneMoment(conn);
    if (!oneMoment.ok())
        return oneMoment.status().error();
    // The snapshot is read inside the same transaction as the header and lines, so what the window
    // later compares matches what it shows.
    db::Result<OrderAsLoaded> asLoaded = readOrderAsLoaded(conn, orderId);
    if (!asLoaded)
        return asLoaded.error();
    d.asLoaded = *asLoaded;
    db::Result<std::optional<db::Row>> header = conn.queryOne(
        QStringLiteral("SELECT Sal_NO, KH_NO, Sal_YWY, Sal_DATE, totlemoney, description, indexflag, Sal_XJ, "
                       "receivemoney, HT, SP, PrintTime, SYJ FROM Sales WHERE Sal_ID = ?"),
        {orderId});
    if (!header)
        return header.error();
    // No header row: the result has found false and only the snapshot as read.
    if (!header->has_value())
        return d;
    const db::Row& h = **header;
    d.found = true;
    d.printTime = dateBoxText(h.value(u"PrintTime"));

    // Several cards may share a KH_NO; the lowest KH_ID is taken, and no card leaves customerId
    // and customerName empty.
    db::Result<std::optional<db::Row>> customer = conn.queryOne(
        QStringLiteral("SELECT KH_ID, KH_KH FROM company WHERE KH_NO = ? ORDER BY KH_ID LIMIT 1"), {h.value(u"KH_NO")});
    if (!customer)
        return customer.error();
    if (const std::optional<db::Row>& c = *customer) {
        d.customerId = c->text(u"KH_ID");
        d.customerName = c->text(u"KH_KH");
    }
    db::Result<QStringList> staff = staffNames(conn);
    if (!staff)
        return staff.error();
    d.staff = *staff;
    d.deliveryPerson = h.text(u"Sal_YWY");
    d.number = boxText(h, u"Sal_NO");
    d.date = dateBoxText(h.value(u"Sal_DATE"));
    d.remark = boxText(h, u"description");
    d.total = boxText(h, u"totlemoney");
    d.received = boxText(h, u"receivemoney");
    d.deposit = boxText(h, u"SYJ");
    d.returned = boxText(h, u"HT");
    d.tickets = boxText(h, u"SP");
    d.safetyCheck = h.toBool(u"Sal_XJ");

    // Each stored line once, joined with the first product of its name: a
    // line whose product has gone keeps its own size or model and is still
    // shown, so that a modify cannot drop it unseen.
    db::Result<QList<db::Row>> rows = conn.query(
        QStringLiteral("SELECT m.rowid AS rid, m.productname, m.price, m.num, m.unitprice, m.Hpnum, m.SalTc, m.Tc, "
                       "CASE WHEN p.id IS NULL THEN m.description ELSE p.description END AS shownDescription "
                       "FROM SalesMX m LEFT JOIN product p ON p.id = (SELECT q.id FROM product q "
                       "WHERE TRIM(q.product) = TRIM(m.productname) ORDER BY q.id LIMIT 1) "
                       "WHERE m.indexflag = ? ORDER BY m.rowid"),
        {h.value(u"indexflag")});
    if (!rows)
        return rows.error();
    // rid becomes the line's key, which ties each shown line back to its stored row.
    for (const db::Row& row : *rows) {
        d.lines.append({boxText(row, u"productname"), boxText(row, u"shownDescription"), boxText(row, u"price"),
                        boxText(row, u"num"), boxText(row, u"unitprice"), boxText(row, u"Hpnum"),
                        boxText(row, u"SalTc"), boxText(row, u"Tc"), row.toInt(u"rid")});
    }
    return d;
}

DetailAmounts detailAmounts(const QList<DetailLine>& lines)
{
    DetailAmounts out;
    double total = 0;
    // lineAmounts gets exactly one entry per listed line, in order, so the window can match
    // entries to rows by position.
    const int listed = listedLineCount(lines);
    for (int i = 0; i < listed; ++i) {
        const std::optional<double> price = platform::parseNumber(lines[i].price);
        const std::optional<double> count = platform::parseNumber(lines[i].num);
        // A line marked "Err" adds nothing to the total.
        if (!price || !count) {
            out.lineAmounts.append(QStringLiteral("Err"));
            continue;
        }
        // Lines taken as new orders carry no residue refund: a blank one is 0.
        const std::optional<double> refund =
            platform::trimBlanks(lines[i].TC).isEmpty() ? std::optional<double>(0) : platform::parseNumber(lines[i].TC);
        // A refund that is neither blank nor a number leaves the box's text as it is and adds
        // nothing to the total.
        if (!refund) {
            out.lineAmounts.append(std::nullopt);
            continue;
        }
        // Example: price 12.5, quantity 3, refund 1 gives 36.5; the total sums these unrounded
        // amounts and rounds once, half to even, at the end.
        const double amount = *price * *count - *refund;
        out.lineAmounts.append(platform::numText(platform::roundHalfEven(amount, 4)));
        total += amount;
    }
    out.total = platform::numText(platform::roundHalfEven(total, 4));
    return out;
}

QString returnedEmpties(const QList<DetailLine>& lines)
{
    double sum = 0;
    const int listed = listedLineCount(lines);
    for (int i = 0; i < listed; ++i)
        sum += platform::parseNumber(lines[i].Hpnum).value_or(0);
    return platform::numText(sum);
}

QList<ReceiptLine> receiptLines(const QList<DetailLine>& lines)
{
    QList<ReceiptLine> out;
    const int listed = listedLineCount(lines);
    for (int i = 0; i < listed; ++i)
        out.append({lines[i].product, lines[i].description, lines[i].price, lines[i].num, lines[i].amount});
    return out;
}

db::Result<ReprintSources> reprintSources(db::Database& conn, const QString& customerId)
{
    ReprintSources sources;
    bool isKey = false;
    // KH_id is trimmed and must read as an integer; otherwise no customer is queried and customer
    // stays none, while the header is still read.
    const qint64 key = customerId.trimmed().toLongLong(&isKey);
    if (isKey) {
        db::Result<std::optional<db::Row>> customer =
            conn.queryOne(QStringLiteral("SELECT KH_NO, KH_KH, KH_DZ, KH_DH, KH_lastel, KH_BZ, KH_SKFS, KH_WSSP, KH_QP "
                                         "FROM company WHERE KH_ID = ?"),
                          {key});
        if (!customer)
            return customer.error();
        if (const std::optional<db::Row>& row = *customer)
            sources.customer = receiptCustomerOf(*row);
    }
    db::Result<ReceiptHeader> header = readReceiptHeader(conn);
    if (!header)
        return header.error();
    sources.header = *header;
    return sources;
}

db::Result<bool> stampReprint(db::Database& conn, qint64 orderId, const std::optional<QString>& deliveryPerson,
                              const QDateTime& moment)
{
    // A closed order (Odstate 2) stays closed; any other state becomes 1.
    QString sql = QStringLiteral("UPDATE Sales SET PrintTime = ?, Odstate = CASE WHEN Odstate = 2 THEN 2 ELSE 1 END");
    QVariantList params = {db::dateTimeText(moment)};
    // With no delivery person given, the stored Sal_YWY is left untouched.
    if (deliveryPerson) {
        sql += QStringLiteral(", Sal_YWY = ?");
        params.append(*deliveryPerson);
    }
    sql += QStringLiteral(" WHERE Sal_ID = ?");
    params.append(orderId);
    db::Result<int> changed = conn.exec(sql, params);
    if (!changed)
        return changed.error();
    // No row changed means no order has the id any more, so the result is false rather than an
    // error.
    return *changed > 0;
}

} // namespace orders
