/*
 * Hands orders to a delivery person and builds the text that goes with it. readOrder loads an
 * order, the lowest-keyed customer card sharing its number and its lines; orderMessage turns that
 * into one clipboard line and sheet into a fixed-width printout. dispatchOrder writes the delivery
 * person and remark, then reads the order back inside the same transaction, so the message shows
 * the remark just added. batchDispatch repeats the write and read for every ticked order in one
 * transaction, sums the lines into a ProductTally, and commits only after the optional
 * beforeCommit callback accepts the finished text.
 */
#include "delivery/dispatch.h"

#include "delivery/closing.h"
#include "platform/numtext.h"

namespace delivery {

namespace {

// A rule of 32 dashes, used under each sheet row and around the message's product tally.
const QString kDashes = QString(32, QLatin1Char('-'));

// lineRemarks runs parallel to message.lines, index for index, so sheet can print each line's own
// description under it.
struct OrderRead {
    MessageOrder message;
    QList<QString> lineRemarks;  // each line's own description, for the sheets
};

// The order with the first customer of its number and its lines in stored
// order. The driver goes to the order's own delivery address; an order
// stored without one (from before orders kept their address) goes to the
// card's.
db::Result<std::optional<OrderRead>> readOrder(db::Database& conn, qint64 orderId)
{
    // The LEFT JOIN on the minimum KH_ID gives one row even when several cards share the order's
    // KH_NO. An order with no matching card still comes back, with null customer columns, which
    // hasCustomer records.
    db::Result<std::optional<db::Row>> found = conn.queryOne(
        QStringLiteral("SELECT a.Sal_NO, a.Sal_DATE, a.Sal_SKFS, a.description, a.indexflag, a.KH_DZ AS orderAddress, "
                       "b.KH_ID, b.KH_DZ AS cardAddress, b.KH_NO, b.KH_KH, b.KH_DH FROM Sales a LEFT JOIN company b "
                       "ON b.KH_ID = (SELECT min(c.KH_ID) FROM company c WHERE c.KH_NO = a.KH_NO) WHERE a.Sal_ID = ?"),
        {orderId});
    if (!found)
        return found.error();
    // No Sales row for the key gives an empty optional rather than an error, so callers can tell a
    // gone order from a failed read.
    if (!found->has_value())
        return std::optional<OrderRead>();
    const db::Row& row = **found;
    OrderRead read;
    MessageOrder& m = read.message;
    m.date = row.text(u"Sal_DATE");
    m.number = row.text(u"Sal_NO");
    m.hasCustomer = !row.isNull(u"KH_ID");
    m.address = row.text(u"orderAddress");
    // An order address that is only blanks also falls back to the card's address.
    if (m.address.trimmed().isEmpty())
        m.address = row.text(u"cardAddress");
    m.customerName = row.text(u"KH_KH");
    m.customerNo = row.text(u"KH_NO");
    m.phone = row.text(u"KH_DH");
    m.remark = row.text(u"description");
    m.method = row.text(u"Sal_SKFS");
    // Lines belong to the order through indexflag, not through Sal_ID; ORDER BY rowid keeps them
    // in the order they were stored.
    db::Result<QList<db::Row>> lines = conn.query(
        QStringLiteral("SELECT productname, price, num, description FROM SalesMX WHERE indexflag = ? ORDER BY rowid"),
        {row.value(u"indexflag")});
    if (!lines)
        return lines.error();
    for (const db::Row& l : *lines) {
        m.lines.append({l.text(u"productname"), storedNumberText(l, u"price"), storedNumberText(l, u"num")});
        read.lineRemarks.append(l.text(u"description"));
    }
    return std::optional<OrderRead>(read);
}

// Pads with blanks up to `width` columns of a fixed-width printout.
QString padded(const QString& text, int textWidth, int width)
{
    // The measured width is passed separately, so the caller can count display columns rather than
    // characters. Text already wider than `width` gets no blanks and is not cut. Example: width 13
    // and a measured 9 gives 4 blanks.
    return text + QString(qMax(0, width - textWidth), QLatin1Char(' '));
}

// Builds one order's sheet: a header with print time, number, delivery person, customer, phone and
// address, then for each line a row with the name padded to 13 columns, the quantity to 6 and the
// price, a rule, an optional remark and two blank lines. `number` is the grid's text, not the
// stored Sal_NO.
QString sheet(const OrderRead& read, const QString& number, const QString& person, const QDateTime& now,
              const std::function<int(QStringView)>& displayWidth)
{
    const MessageOrder& m = read.message;
    QString s;
    s += QStringLiteral("打印时间：") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('\n');
    s += QStringLiteral("订单号：") + number + QLatin1Char('\n');
    s += QStringLiteral("送货员：") + person + QLatin1Char('\n');
    s += QStringLiteral("客户：") + m.customerName + QLatin1Char('\n');
    s += QStringLiteral("电  话：") + m.phone + QLatin1Char('\n');
    s += QStringLiteral("地址：") + m.address + QStringLiteral("\n\n");
    s += QStringLiteral(" 产品名称    数量  单价\n");
    s += kDashes + QLatin1Char('\n');
    for (int i = 0; i < m.lines.size(); ++i) {
        const MessageLine& line = m.lines[i];
        // The name is measured trimmed but appended as stored; the quantity is padded by its
        // character count.
        s += padded(line.product, displayWidth(line.product.trimmed()), 13)
             + padded(line.num, int(line.num.size()), 6) + line.price + QLatin1Char('\n');
        s += kDashes + QLatin1Char('\n');
        // value(i) yields an empty string past the end of lineRemarks, so a line without a remark
        // just skips it. The test uses the trimmed text, but the remark is printed untrimmed.
        const QString remark = read.lineRemarks.value(i).trimmed();
        if (!remark.isEmpty())
            s += QStringLiteral("备注：") + read.lineRemarks.value(i) + QLatin1Char('\n');
        s += QStringLiteral("\n\n");
    }
    return s;
}

// Keeps only success or failure; the changed-row count is dropped because batchDispatch finds a
// vanished order through readOrder instead.
db::Status update(db::Database& conn, const QString& sql, const QVariantList& params)
{
    return conn.exec(sql, params).status();
}

} // namespace

QString orderMessage(const MessageOrder& order, bool firstLineOnly)
{
    // Takes five characters from position 11 of the stored date (the HH:mm part in the header's
    // format) and the last five characters of the order number.
    QString s = order.date.mid(11, 5) + QLatin1Char('-') + order.number.right(5) + QLatin1Char(' ') + order.address;
    // Without a customer card, the name, number and phone are all left out. Remark and method are
    // still added.
    if (order.hasCustomer) {
        if (order.customerName == order.address)
            s += QStringLiteral("(客户编号:") + order.customerNo + QLatin1Char(')');
        else
            s += QLatin1Char('(') + order.customerName + QLatin1Char(')');
        s += QLatin1Char('/') + order.phone + QLatin1Char('/');
    }
    // Lines are joined with no separator. With firstLineOnly the loop stops after the first line,
    // and an order with no lines adds nothing.
    for (const MessageLine& line : order.lines) {
        s += line.product + line.price + QStringLiteral("×") + line.num;
        if (firstLineOnly)
            break;
    }
    if (!order.remark.isEmpty())
        s += QLatin1Char('/') + order.remark + QLatin1Char('/');
    // The method is bracketed even when it is empty.
    s += QStringLiteral("【") + order.method + QStringLiteral("】");
    return s;
}

// ---- One order -----------------------------------------------------------

db::Result<QString> customerName(db::Database& conn, const QString& customerNo)
{
    // ORDER BY KH_ID LIMIT 1 picks the same card that readOrder joins, the lowest key for the
    // number.
    db::Result<QVariant> name = conn.scalar(
        QStringLiteral("SELECT KH_KH FROM company WHERE KH_NO = ? ORDER BY KH_ID LIMIT 1"), {customerNo});
    if (!name)
        return name.error();
    return db::textOf(*name);
}

DispatchResult dispatchOrder(db::Database& conn, qint64 orderId, const QString& deliveryPerson, const QString& remark)
{
    DispatchResult result;
    auto fail = [&result](const db::Error& e) {
        result.outcome = DispatchOutcome::Failed;
        result.error = e;
        return result;
    };
    db::Transaction tx(conn);
    if (!tx.ok())
        return fail(tx.status().error());
    const QString added = remark.trimmed();
    // ifnull makes a null description start from empty; in SQL, null concatenated with text stays
    // null. The trimmed remark is appended after two blanks.
    db::Result<int> changed =
        added.isEmpty()
            ? conn.exec(QStringLiteral("UPDATE Sales SET Sal_YWY = ? WHERE Sal_ID = ?"), {deliveryPerson, orderId})
            : conn.exec(QStringLiteral("UPDATE Sales SET Sal_YWY = ?, description = ifnull(description, '') || '  ' || ? "
                                       "WHERE Sal_ID = ?"),
                        {deliveryPerson, added, orderId});
    if (!changed)
        return fail(changed.error());
    // Zero changed rows means no Sales row has the key; the result is NoOrder and the transaction
    // is never committed.
    if (*changed == 0) {
        result.outcome = DispatchOutcome::NoOrder;
        return result;
    }
    // The read runs inside the transaction, after the update, so the message includes the remark
    // just appended.
    db::Result<std::optional<OrderRead>> read = readOrder(conn, orderId);
    if (!read)
        return fail(read.error());
    // The message is built only after a successful commit; a failed commit returns Failed with no
    // message.
    if (db::Status s = tx.commit(); !s)
        return fail(s.error());
    result.outcome = DispatchOutcome::Dispatched;
    // The update changed a row with this key in the same transaction, so the read finds the order
    // here.
    result.message = orderMessage((*read)->message, false);
    return result;
}

// ---- Batch dispatch ------------------------------------------------------

void ProductTally::add(const QString& product, double quantity)
{
    // Names are matched letter for letter. A running sum is rounded half to even again: a slot at
    // 2 plus 0.5 gives 2.5, which stays 2. A new slot of 3.5 starts at 4.
    for (Slot& slot : m_slots) {
        if (slot.product == product) {
            slot.quantity = qint64(platform::roundHalfEven(double(slot.quantity) + quantity, 0));
            return;
        }
    }
    m_slots.append({product, qint64(platform::roundHalfEven(quantity, 0))});
}

qint64 ProductTally::total() const
{
    // Sums the slot quantities, which are already whole.
    qint64 sum = 0;
    for (const Slot& slot : m_slots)
        sum += slot.quantity;
    return sum;
}

QString ProductTally::lines() const
{
    QString s;
    for (const Slot& slot : m_slots)
        s += slot.product + QStringLiteral("    × ") + QString::number(slot.quantity) + QLatin1Char('\n');
    return s;
}

QString deliveryPersonPrompt()
{
    return QStringLiteral("请选择配送员");
}

BatchDispatchResult batchDispatch(db::Database& conn, const QList<TickedForDispatch>& orders,
                                  const QString& deliveryPerson, BatchMode mode, const QDateTime& now,
                                  const std::function<int(QStringView)>& displayWidth,
                                  const std::function<bool(const QString&)>& beforeCommit)
{
    // Every write shares one transaction. Any failed write, read or commit returns with `error`
    // set and `written` false.
    BatchDispatchResult result;
    db::Transaction tx(conn);
    if (!tx.ok()) {
        result.error = tx.status().error();
        return result;
    }
    QString text = mode == BatchMode::Sheets ? QStringLiteral("\n") : QString();
    // Each order is written first and read back after, so a gone order is only found by the read.
    for (const TickedForDispatch& ticked : orders) {
        // A closed order keeps its state, so that it cannot be closed twice.
        const db::Status written =
            mode == BatchMode::Sheets
                ? update(conn,
                         QStringLiteral("UPDATE Sales SET Sal_YWY = ?, Odstate = CASE WHEN Odstate = 2 THEN 2 ELSE 1 END "
                                        "WHERE Sal_ID = ?"),
                         {deliveryPerson, ticked.id})
                : update(conn, QStringLiteral("UPDATE Sales SET Sal_YWY = ? WHERE Sal_ID = ?"), {deliveryPerson, ticked.id});
        if (!written) {
            result.error = written.error();
            return result;
        }
        db::Result<std::optional<OrderRead>> read = readOrder(conn, ticked.id);
        if (!read) {
            result.error = read.error();
            return result;
        }
        if (!read->has_value())
            continue;  // deleted since the grid was loaded: nothing to hand over
        const OrderRead& order = **read;
        if (mode == BatchMode::Message)
            text += orderMessage(order.message, true) + QStringLiteral("\n\n");
        else
            text += sheet(order, ticked.number, deliveryPerson, now, displayWidth);
        for (const MessageLine& line : order.message.lines)
            result.tally.add(line.product, platform::parseNumber(line.num).value_or(0));
    }
    // The prefix depends on the mode; the sheet's carries 13 leading blanks.
    result.totalText = (mode == BatchMode::Message ? QStringLiteral("总计:") : QStringLiteral("             总数量:"))
                       + QString::number(result.tally.total());
    if (mode == BatchMode::Message)
        text += kDashes + QLatin1Char('\n') + result.tally.lines() + result.totalText + QLatin1Char('\n') + kDashes
                + QLatin1Char('\n');
    else
        text += QStringLiteral("--------以下为商品统计--------\n") + result.tally.lines() + result.totalText
                + QLatin1Char('\n');
    result.text = text;
    // A refusing beforeCommit returns with text and tally filled and `written` false, so nothing
    // is committed. With no callback given, the writes commit at once.
    if (beforeCommit && !beforeCommit(text))
        return result;
    if (db::Status s = tx.commit(); !s) {
        result.error = s.error();
        return result;
    }
    result.written = true;
    return result;
}

} // namespace delivery
