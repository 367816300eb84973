#include "orders/orderchange.h"

#include "db/dates.h"
#include "db/writer.h"
#include "orders/ledger.h"
#include "orders/orderentry.h"
#include "platform/numtext.h"
#include "platform/textwidth.h"

#include <QHash>

namespace orders {

namespace {

bool blankOrNumber(const QString& text)
{
    return platform::trimBlanks(text).isEmpty() || platform::parseNumber(text).has_value();
}

// A box's number; blank (or no number, refused before) counts as 0.
double valueOf(const QString& text)
{
    return platform::parseNumber(text).value_or(0);
}

QVariant numberOrNull(const QString& text)
{
    const std::optional<double> n = platform::parseNumber(text);
    return n ? QVariant(*n) : QVariant();
}

// A line whose price and quantity are both 0 is not part of the order.
bool isWritten(const DetailLine& line)
{
    return !(valueOf(line.price) == 0 && valueOf(line.num) == 0);
}

db::Error refusedError(const QStringList& columns)
{
    return {db::Error::Refused, 0, QStringLiteral("无法写入：") + columns.join(QStringLiteral("、"))};
}

struct Customer {
    qint64 key = 0;   // KH_ID
    QVariant number;  // KH_NO as stored
};

db::Result<std::optional<Customer>> customerWhere(db::Database& conn, const QString& condition, const QVariant& value)
{
    db::Result<std::optional<db::Row>> found = conn.queryOne(
        QStringLiteral("SELECT KH_ID, KH_NO FROM company WHERE %1 ORDER BY KH_ID LIMIT 1").arg(condition),
        {value});
    if (!found)
        return found.error();
    if (!found->has_value())
        return std::optional<Customer>();
    const db::Row& row = **found;
    return std::optional<Customer>(
        Customer{row.toInt(u"KH_ID"), row.value(u"KH_NO")});
}

// The customer of an order: the first card with its customer number.
db::Result<std::optional<Customer>> customerOfOrder(db::Database& conn, const QVariant& customerNumber)
{
    return customerWhere(conn, QStringLiteral("KH_NO = ?"), customerNumber);
}

ChangeResult fail(const db::Error& error)
{
    return {ChangeOutcome::Failed, error};
}

ChangeResult fail(ChangeOutcome outcome)
{
    return {outcome, {}};
}

const ChangeResult kDone{ChangeOutcome::Done, {}};

// Runs `work` on the order's stored row (the columns named) in one
// transaction, committed only when the work is done. With `shown`, the
// order must still be stored as the window loaded it.
template <class Work>
ChangeResult inOrderTransaction(db::Database& conn, qint64 orderId, const OrderAsLoaded* shown, const char* columns,
                                Work&& work)
{
    db::Transaction tx(conn);
    if (!tx.ok())
        return fail(tx.status().error());
    db::Result<std::optional<db::Row>> header = conn.queryOne(
        QStringLiteral("SELECT %1 FROM Sales WHERE Sal_ID = ?").arg(QLatin1String(columns)), {orderId});
    if (!header)
        return fail(header.error());
    if (!header->has_value())
        return fail(ChangeOutcome::OrderGone);
    if (shown) {
        db::Result<bool> same = isAsLoaded(conn, *shown);
        if (!same)
            return fail(same.error());
        if (!*same || shown->id != orderId)
            return fail(ChangeOutcome::ChangedElsewhere);
    }
    const ChangeResult result = work(**header);
    if (result.outcome != ChangeOutcome::Done)
        return result;
    if (db::Status s = tx.commit(); !s)
        return fail(s.error());
    return result;
}

struct CarriedColumns {
    QVariant Hpname;
    QVariant SMX_BZ;
};

} // namespace

QString changeRefusal(ChangeOutcome outcome)
{
    switch (outcome) {
    case ChangeOutcome::NoCustomerName:
        return QStringLiteral("客户不能为空");
    case ChangeOutcome::BadGoods:
        return QStringLiteral("销售商品输入有错误，不能创建订单合同");
    case ChangeOutcome::BadReturned:
        return QStringLiteral("回瓶数非法");
    case ChangeOutcome::BadReceived:
        return QStringLiteral("收款金额非法");
    case ChangeOutcome::BadTickets:
        return QStringLiteral("收票数非法");
    case ChangeOutcome::BadDate:
        return QStringLiteral("日期非法");
    case ChangeOutcome::NoSuchCustomer:
        return QStringLiteral("找不到所选客户的资料，请重新选择客户。");
    case ChangeOutcome::OrderGone:
        return QStringLiteral("该订单已不存在，可能已被其他工作站删除。");
    case ChangeOutcome::ChangedElsewhere:
        return QStringLiteral("此订单已被其他工作站修改，请关闭窗口后重新打开此订单");
    case ChangeOutcome::CustomerMissing:
        return QStringLiteral("找不到该订单的客户资料，无法退回客户余额，订单没有删除。");
    case ChangeOutcome::Done:
    case ChangeOutcome::Failed:
        break;
    }
    return QString();
}

ChangeOutcome checkModifiedOrder(const ModifiedOrder& order)
{
    if (platform::trimBlanks(order.customerName).isEmpty())
        return ChangeOutcome::NoCustomerName;
    const std::optional<double> total = platform::parseNumber(order.total);
    if (!total || *total == 0)
        return ChangeOutcome::BadGoods;
    if (!platform::parseNumber(order.returned))
        return ChangeOutcome::BadReturned;
    if (!blankOrNumber(order.received))
        return ChangeOutcome::BadReceived;
    if (!blankOrNumber(order.tickets))
        return ChangeOutcome::BadTickets;
    if (!db::parseDay(order.date))
        return ChangeOutcome::BadDate;
    const int listed = listedLineCount(order.lines);
    for (int i = 0; i < listed; ++i) {
        const DetailLine& line = order.lines[i];
        if (!isWritten(line))
            continue;
        for (const QString* value : {&line.price, &line.num, &line.amount, &line.Hpnum, &line.SalTC, &line.TC}) {
            if (!blankOrNumber(*value))
                return ChangeOutcome::BadGoods;
        }
    }
    return ChangeOutcome::Done;
}

namespace {

ChangeResult writeBack(db::Database& conn, const ModifiedOrder& order, double pointsRate, const db::Row& h)
{
    const QVariant flag = h.value(u"indexflag");

    bool isKey = false;
    const qint64 chosenKey = order.customerId.trimmed().toLongLong(&isKey);
    if (!isKey)
        return fail(ChangeOutcome::NoSuchCustomer);
    db::Result<std::optional<Customer>> chosenRead = customerWhere(conn, QStringLiteral("KH_ID = ?"), chosenKey);
    if (!chosenRead)
        return fail(chosenRead.error());
    if (!chosenRead->has_value())
        return fail(ChangeOutcome::NoSuchCustomer);
    const Customer chosen = **chosenRead;
    db::Result<OrderEffect> before = orderEffect(conn, order.orderId, pointsRate);
    if (!before)
        return fail(before.error());

    const double returnedValue = valueOf(order.returned);
    const double ticketsValue = valueOf(order.tickets);
    // Entering empties or tickets closes the order; nothing reopens it.
    const bool closing = returnedValue > 0 || ticketsValue != 0;

    // The previous lines make way for the window's, which keep the columns
    // the window does not show.
    db::Result<QList<db::Row>> previousLines = conn.query(
        QStringLiteral("SELECT rowid AS rid, Hpname, SMX_BZ FROM SalesMX WHERE indexflag = ? ORDER BY rowid"), {flag});
    if (!previousLines)
        return fail(previousLines.error());
    QHash<qint64, CarriedColumns> carried;
    for (const db::Row& row : *previousLines)
        carried.insert(row.toInt(u"rid"), {row.value(u"Hpname"), row.value(u"SMX_BZ")});
    if (db::Result<int> removed = conn.exec(QStringLiteral("DELETE FROM SalesMX WHERE indexflag = ?"), {flag});
        !removed)
        return fail(removed.error());

    double newQuantity = 0;
    const int listed = listedLineCount(order.lines);
    for (int i = 0; i < listed; ++i) {
        const DetailLine& line = order.lines[i];
        if (!isWritten(line))
            continue;
        const CarriedColumns kept = carried.value(line.key);
        db::Result<db::WriteResult> written =
            db::insertRow(conn, QStringLiteral("SalesMX"),
                          {
                              {QStringLiteral("productname"), line.product},
                              {QStringLiteral("description"), line.description},
                              {QStringLiteral("KH_NO"), chosen.number},
                              {QStringLiteral("price"), numberOrNull(line.price)},
                              {QStringLiteral("num"), numberOrNull(line.num)},
                              {QStringLiteral("unitprice"), numberOrNull(line.amount)},
                              {QStringLiteral("Hpnum"), numberOrNull(line.Hpnum)},
                              {QStringLiteral("SalTc"), numberOrNull(line.SalTC)},
                              {QStringLiteral("Tc"), numberOrNull(line.TC)},
                              {QStringLiteral("Sal_DATE"), order.date},
                              {QStringLiteral("indexflag"), flag},
                              {QStringLiteral("Hpname"), kept.Hpname},
                              {QStringLiteral("SMX_BZ"), kept.SMX_BZ},
                          });
        if (!written)
            return fail(written.error());
        if (!written->refused.isEmpty())
            return fail(refusedError(written->refused));
        newQuantity += platform::roundHalfEven(valueOf(line.num), 0);
    }

    db::FieldValues fields = {
        {QStringLiteral("Sal_NO"), order.number},
        {QStringLiteral("KH_NO"), chosen.number},
        {QStringLiteral("Sal_DATE"), order.date},
        {QStringLiteral("totlemoney"), platform::roundHalfEven(valueOf(order.total), 4)},
        {QStringLiteral("receivemoney"), platform::roundHalfEven(valueOf(order.received), 4)},
        {QStringLiteral("description"), order.remark},
        {QStringLiteral("HT"), returnedValue},
        {QStringLiteral("SP"), ticketsValue},
        {QStringLiteral("Sal_XJ"), order.safetyCheck},
        {QStringLiteral("TotalNum"), newQuantity},
    };
    if (order.deliveryPerson)
        fields.append({QStringLiteral("Sal_YWY"), platform::trimBlanks(*order.deliveryPerson)});
    if (closing)
        fields.append({QStringLiteral("Odstate"), 2});
    db::Result<db::WriteResult> stored =
        db::updateRows(conn, QStringLiteral("Sales"), fields, QStringLiteral("Sal_ID = ?"), {order.orderId});
    if (!stored)
        return fail(stored.error());
    if (!stored->refused.isEmpty())
        return fail(refusedError(stored->refused));

    // Stock and the customers' figures move by what the order as now
    // stored does less what it did; a change of customer takes the whole
    // of it off the one and puts it on the other.
    db::Result<OrderEffect> moved = settleOrder(conn, order.orderId, pointsRate, *before);
    if (!moved)
        return fail(moved.error());
    // The date of the last safety check goes with a change of the customer's figures.
    if (order.safetyCheck && moved->movesCustomer(chosen.key)) {
        if (db::Status s = db::updateRowsWhole(conn, QStringLiteral("company"), {{QStringLiteral("KH_ZJXJ"), order.date}},
                                               QStringLiteral("KH_ID = ?"), {chosen.key});
            !s)
            return fail(s.error());
    }
    return kDone;
}

} // namespace

ChangeResult modifyOrder(db::Database& conn, const ModifiedOrder& order, double pointsRate)
{
    if (const ChangeOutcome check = checkModifiedOrder(order); check != ChangeOutcome::Done)
        return fail(check);
    return inOrderTransaction(conn, order.orderId, &order.asLoaded, "indexflag", [&](const db::Row& h) {
        return writeBack(conn, order, pointsRate, h);
    });
}

namespace {

ChangeResult giveBackAndDelete(db::Database& conn, qint64 orderId, const db::Row& h, const QDateTime& now,
                               double pointsRate)
{
    const QVariant flag = h.value(u"indexflag");

    // The age counts day boundaries; an order without a readable date is
    // taken as older than the limit, whose delete keeps what it did.
    const std::optional<QDateTime> date = db::fromStorage(h.text(u"Sal_DATE"));
    const bool givesBack = date && date->date().daysTo(now.date()) <= kGiveBackDays;
    OrderEffect before;
    if (givesBack) {
        db::Result<std::optional<Customer>> customer = customerOfOrder(conn, h.value(u"KH_NO"));
        if (!customer)
            return fail(customer.error());
        if (!customer->has_value())
            return fail(ChangeOutcome::CustomerMissing);
        db::Result<OrderEffect> effect = orderEffect(conn, orderId, pointsRate);
        if (!effect)
            return fail(effect.error());
        before = *effect;
    }

    if (db::Result<int> r = conn.exec(QStringLiteral("DELETE FROM Sales WHERE Sal_ID = ?"), {orderId}); !r)
        return fail(r.error());
    if (db::Result<int> r = conn.exec(QStringLiteral("DELETE FROM SalesMX WHERE indexflag = ?"), {flag}); !r)
        return fail(r.error());
    if (givesBack) {
        if (db::Result<OrderEffect> moved = settleOrder(conn, orderId, pointsRate, before); !moved)
            return fail(moved.error());
    }
    return kDone;
}

} // namespace

ChangeResult deleteOrder(db::Database& conn, const OrderAsLoaded& shown, const QDateTime& now, double pointsRate)
{
    // The delete gives back what the order as stored does, so the books
    // stay right whatever happened to it; it is still refused when the
    // order is no longer the one the operator chose to delete, for it would
    // take another station's entries (money received, a return, a closing)
    // with it unseen.
    return inOrderTransaction(conn, shown.id, &shown, "KH_NO, Sal_DATE, indexflag", [&](const db::Row& h) {
        return giveBackAndDelete(conn, shown.id, h, now, pointsRate);
    });
}

ChangeResult changeOrderDate(db::Database& conn, qint64 orderId, const QString& date, double pointsRate)
{
    const std::optional<QDateTime> parsed = db::parseDay(date);
    if (!parsed)
        return fail(ChangeOutcome::BadDate);
    const QString stored = db::dateTimeText(*parsed);
    // Only the date typed is written, over the order as stored: nothing the
    // window read goes back, so another station's change stands.
    return inOrderTransaction(conn, orderId, nullptr, "indexflag", [&](const db::Row& h) {
        db::Result<OrderEffect> before = orderEffect(conn, orderId, pointsRate);
        if (!before)
            return fail(before.error());
        if (db::Result<int> r =
                conn.exec(QStringLiteral("UPDATE Sales SET Sal_DATE = ? WHERE Sal_ID = ?"), {stored, orderId});
            !r)
            return fail(r.error());
        // The lines carry the date too: the reports total them by it.
        if (db::Result<int> r = conn.exec(QStringLiteral("UPDATE SalesMX SET Sal_DATE = ? WHERE indexflag = ?"),
                                          {stored, h.value(u"indexflag")});
            !r)
            return fail(r.error());
        // No figure follows the date; the books are settled all the same.
        if (db::Result<OrderEffect> moved = settleOrder(conn, orderId, pointsRate, *before); !moved)
            return fail(moved.error());
        return kDone;
    });
}

} // namespace orders
