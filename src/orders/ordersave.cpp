#include "orders/ordersave.h"

#include "db/writer.h"
#include "orders/ledger.h"
#include "platform/numtext.h"

#include <optional>

namespace orders {

namespace {

const QString kUnlistedCaller = QStringLiteral("陌生客户");

// A few draws; a key still taken after them means the draw is broken.
constexpr int kIndexflagDraws = 50;

db::Result<QString> unusedIndexflag(db::Database& conn, const SaveContext& context)
{
    for (int attempt = 0; attempt < kIndexflagDraws; ++attempt) {
        const int five = context.draw ? context.draw() : goods::drawFiveDigits();
        const QString flag = goods::indexflag(context.moment, five);
        db::Result<QVariant> holder = conn.scalar(
            QStringLiteral("SELECT 1 FROM Sales WHERE indexflag = ? UNION ALL "
                           "SELECT 1 FROM SalesMX WHERE indexflag = ? LIMIT 1"),
            {flag, flag});
        if (!holder)
            return holder.error();
        if (!holder->isValid())
            return flag;
    }
    return db::Error{db::Error::Refused, 0, QStringLiteral("无法生成唯一的订单标识")};
}

// The next number of the day's counter, raised here; the preview when the
// work set has no counter.
db::Result<QString> nextOrderNumber(db::Database& conn, const QString& preview)
{
    db::Result<int> raised = conn.exec(
        QStringLiteral("UPDATE JSQ SET LSH = COALESCE(LSH, 0) + 1 WHERE rowid = (SELECT MIN(rowid) FROM JSQ)"));
    if (!raised)
        return raised.error();
    if (*raised == 0)
        return preview;
    db::Result<std::optional<db::Row>> counter =
        conn.queryOne(QStringLiteral("SELECT Today, LSH FROM JSQ ORDER BY rowid LIMIT 1"));
    if (!counter)
        return counter.error();
    if (!counter->has_value())
        return preview;
    const QString number = orderNumber((*counter)->text(u"Today"), (*counter)->toInt(u"LSH"));
    return number.isEmpty() ? preview : number;
}

QString phoneOf(const db::Row& customer)
{
    const QString last = customer.text(u"KH_lastel");
    return last.trimmed().isEmpty() ? customer.text(u"KH_DH") : last;
}

struct LineTexts {
    double quantity = 0;
    QString summary;  // 15KG液化气(2)5KG液化气(1)
    QString goods;    // 15KG液化气110×2
};

db::Status updateCustomer(db::Database& conn, const db::Row& customer, const NewOrder& order,
                          const SaveContext& context, const LineTexts& texts, QStringList& refused)
{
    db::FieldValues fields;
    fields.append({QStringLiteral("KH_Last"),
                   context.moment.date().toString(QStringLiteral("yyyy-MM-dd")) + texts.summary});
    if (order.safetyCheck)
        fields.append({QStringLiteral("KH_ZJXJ"), order.date});
    if (!customer.isNull(u"KH_SKFS") && customer.text(u"KH_SKFS").trimmed().isEmpty())
        fields.append({QStringLiteral("KH_SKFS"), QStringLiteral("现金")});
    db::Result<db::WriteResult> written =
        db::updateRows(conn, QStringLiteral("company"), fields, QStringLiteral("KH_ID = ?"), {customer.value(u"KH_ID")});
    if (!written)
        return written.error();
    refused += written->refused;
    return {};
}

} // namespace

QString refusalMessage(SaveOutcome outcome)
{
    switch (outcome) {
    case SaveOutcome::NoCustomer:
        return QStringLiteral("客户没选定");
    case SaveOutcome::NoCustomerNumber:
        return QStringLiteral("公司名没指定");
    default:
        return QString();
    }
}

SaveOutcome checkNewOrder(const NewOrder& order)
{
    const QString name = order.customerName.trimmed();
    if (name.isEmpty() || name == kUnlistedCaller)
        return SaveOutcome::NoCustomer;
    if (order.customerNumber.trimmed().isEmpty())
        return SaveOutcome::NoCustomerNumber;
    return SaveOutcome::Saved;
}

bool printsReceipt(const QString& printOption)
{
    return printOption == kWidePrint || printOption == kNarrowPrint;
}

QString dispatchMessage(const Dispatch& d)
{
    QString text = d.time.toString(QStringLiteral("HH:mm")) + QLatin1Char('-') + d.number.right(5) + d.address
                   + QLatin1Char('(') + d.contact + QStringLiteral(")/") + d.phone + QLatin1Char('/') + d.goods;
    if (!d.remark.isEmpty())
        text += QLatin1Char('/') + d.remark + QLatin1Char('/');
    return text + QStringLiteral("【") + d.paymentMethod + QStringLiteral("】");
}

SavedOrder saveNewOrder(db::Database& conn, const NewOrder& order, const SaveContext& context)
{
    SavedOrder saved;
    saved.outcome = checkNewOrder(order);
    if (saved.outcome != SaveOutcome::Saved)
        return saved;
    auto fail = [&saved](const db::Error& error) {
        saved.outcome = SaveOutcome::Failed;
        saved.error = error;
        return saved;
    };

    db::Transaction tx(conn);
    if (!tx.ok())
        return fail(tx.status().error());

    db::Result<std::optional<db::Row>> found = conn.queryOne(
        QStringLiteral("SELECT KH_ID, KH_NO, KH_KH, KH_LXR, KH_DZ, KH_DH, KH_lastel, KH_BZ, KH_SKFS, KH_WSSP, KH_QP "
                       "FROM company WHERE KH_NO = ? ORDER BY KH_ID LIMIT 1"),
        {order.customerNumber});
    if (!found)
        return fail(found.error());
    if (!found->has_value()) {
        saved.outcome = SaveOutcome::NoCustomerNumber;
        return saved;
    }
    const db::Row customer = **found;
    const QString customerNo = customer.text(u"KH_NO");

    db::Result<QString> number = nextOrderNumber(conn, order.previewNumber);
    if (!number)
        return fail(number.error());
    saved.number = *number;
    db::Result<QString> flag = unusedIndexflag(conn, context);
    if (!flag)
        return fail(flag.error());
    saved.indexflag = *flag;

    const int listed = listedLineCount(order.lines);
    LineTexts texts;
    QList<ReceiptLine> receiptLines;
    for (int i = 0; i < listed; ++i) {
        const OrderLine& line = order.lines[i];
        if (const std::optional<double> n = platform::parseNumber(line.num))
            texts.quantity += *n;
        texts.summary += line.product + QLatin1Char('(') + line.num + QLatin1Char(')');
        texts.goods += line.product + line.price + QStringLiteral("×") + line.num;
        receiptLines.append({line.product, line.description, line.price, line.num, line.amount});
    }
    saved.totalQuantity = texts.quantity;
    saved.markedPrinted = printsReceipt(order.printOption);

    db::FieldValues header = {
        {QStringLiteral("Sal_NO"), saved.number},
        {QStringLiteral("KH_NO"), customerNo},
        {QStringLiteral("Sal_DATE"), order.date},
        {QStringLiteral("totlemoney"), order.total},
        {QStringLiteral("receivemoney"), order.received},
        {QStringLiteral("indexflag"), saved.indexflag},
        {QStringLiteral("description"), order.remark},
        {QStringLiteral("Sal_YWY"), order.deliveryPerson.trimmed()},
        {QStringLiteral("Sal_XJ"), order.safetyCheck},
        {QStringLiteral("Sal_SKFS"), customer.value(u"KH_SKFS")},
        {QStringLiteral("KH_DZ"), order.address},
        {QStringLiteral("operater"), context.userName},
        {QStringLiteral("Odstate"), saved.markedPrinted ? 1 : 0},
        {QStringLiteral("TotalNum"), texts.quantity},
    };
    if (saved.markedPrinted)
        header.append({QStringLiteral("PrintTime"), context.moment});
    db::Result<db::WriteResult> written = db::insertRow(conn, QStringLiteral("Sales"), header);
    if (!written)
        return fail(written.error());
    saved.id = written->insertId;
    saved.refused += written->refused;
    saved.storedRemark = written->refused.contains(QStringLiteral("description")) ? QString() : order.remark;

    for (int i = 0; i < listed; ++i) {
        const OrderLine& line = order.lines[i];
        db::Result<db::WriteResult> row = db::insertRow(conn, QStringLiteral("SalesMX"),
                                                        {
                                                            {QStringLiteral("productname"), line.product},
                                                            {QStringLiteral("description"), line.description},
                                                            {QStringLiteral("KH_NO"), customerNo},
                                                            {QStringLiteral("price"), line.price},
                                                            {QStringLiteral("num"), line.num},
                                                            {QStringLiteral("unitprice"), line.amount},
                                                            {QStringLiteral("Sal_DATE"), order.date},
                                                            {QStringLiteral("indexflag"), saved.indexflag},
                                                        });
        if (!row)
            return fail(row.error());
        saved.refused += row->refused;
    }

    // Points and quantity bought follow the order as stored.
    if (db::Result<OrderEffect> moved = settleOrder(conn, saved.id, context.pointsRate, OrderEffect()); !moved)
        return fail(moved.error());
    if (texts.quantity > 0 || order.total != order.received) {
        if (db::Status s = updateCustomer(conn, customer, order, context, texts, saved.refused); !s)
            return fail(s.error());
    }

    db::Result<ReceiptHeader> receiptHeader = readReceiptHeader(conn);
    if (!receiptHeader)
        return fail(receiptHeader.error());
    saved.receiptHeader = *receiptHeader;
    ReceiptOrder receiptOrder{order.customerName, saved.number,       order.deliveryPerson, saved.storedRemark,
                              order.total,        order.address,      receiptLines};
    saved.receipt = composeReceipt(ReceiptKind::NewOrder, receiptOrder, receiptCustomerOf(customer), context.moment);
    saved.dispatchMessage = dispatchMessage({context.moment.time(), saved.number, order.address,
                                             customer.text(u"KH_LXR"), phoneOf(customer), texts.goods,
                                             saved.storedRemark, customer.text(u"KH_SKFS")});

    if (db::Status s = tx.commit(); !s)
        return fail(s.error());
    saved.outcome = SaveOutcome::Saved;
    return saved;
}

db::Status markUnprinted(db::Database& conn, qint64 orderId)
{
    db::Result<int> changed = conn.exec(
        QStringLiteral("UPDATE Sales SET Odstate = 0, PrintTime = NULL WHERE Sal_ID = ? AND Odstate = 1"), {orderId});
    return changed.status();
}

} // namespace orders
