#include "orders/orderchange.h"

#include "db/dates.h"
#include "db/writer.h"
#include "orders/orderentry.h"
#include "platform/numtext.h"
#include "platform/textwidth.h"

#include <QHash>
#include <QPair>
#include <cmath>

namespace orders {

namespace {

const QString kTicketMethod = QStringLiteral("气票");
const QString kStoredValueMethod = QStringLiteral("储值");

// The methods whose unpaid part of an order is the customer's arrears.
bool arrearsMethod(const QString& method)
{
    static const QStringList methods = {QStringLiteral("现金"), QStringLiteral("月结"), QStringLiteral("微信"),
                                        QStringLiteral("支付宝"), QStringLiteral("签单")};
    return methods.contains(method);
}

bool blankOrNumber(const QString& text)
{
    return platform::trimBlanks(text).isEmpty() || platform::parseNumber(text).has_value();
}

// A box's number; blank (or no number, refused before) counts as 0.
double valueOf(const QString& text)
{
    return platform::parseNumber(text).value_or(0);
}

// An order date: a day, with or without its time. A time alone would put
// the order on the zero date, out of every list.
std::optional<QDateTime> orderDate(const QString& text)
{
    const std::optional<QDateTime> parsed = db::parseDateTime(text);
    if (!parsed || parsed->date() == QDate(1899, 12, 30))
        return std::nullopt;
    return parsed;
}

QVariant numberOrNull(const QString& text)
{
    const std::optional<double> n = platform::parseNumber(text);
    return n ? QVariant(*n) : QVariant();
}

bool isZero(double value)
{
    return platform::roundHalfEven(value, 4) == 0;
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
    QString method;   // KH_SKFS
};

db::Result<std::optional<Customer>> customerWhere(db::Database& conn, const QString& condition, const QVariant& value)
{
    db::Result<std::optional<db::Row>> found = conn.queryOne(
        QStringLiteral("SELECT KH_ID, KH_NO, KH_SKFS FROM company WHERE %1 ORDER BY KH_ID LIMIT 1").arg(condition),
        {value});
    if (!found)
        return found.error();
    if (!found->has_value())
        return std::optional<Customer>();
    const db::Row& row = **found;
    return std::optional<Customer>(
        Customer{row.toInt(u"KH_ID"), row.value(u"KH_NO"), row.text(u"KH_SKFS")});
}

// The customer of an order: the first card with its customer number.
db::Result<std::optional<Customer>> customerOfOrder(db::Database& conn, const QVariant& customerNumber)
{
    return customerWhere(conn, QStringLiteral("KH_NO = ?"), customerNumber);
}

// Whether a product of this name (blanks around it ignored) is returnable.
db::Result<bool> isReturnable(db::Database& conn, const QString& product)
{
    db::Result<QVariant> found = conn.scalar(
        QStringLiteral("SELECT 1 FROM product WHERE TRIM(product) = TRIM(?) AND isHP = '1' LIMIT 1"), {product});
    if (!found)
        return found.error();
    return found->isValid();
}

// Full stock and, for a returnable product, empties of every product of
// this name; an empty figure counts as 0.
db::Status moveStock(db::Database& conn, const QString& product, double full, double empties)
{
    return conn
        .exec(QStringLiteral("UPDATE product SET kcl = COALESCE(kcl, 0) + ?, "
                             "KPS = CASE WHEN isHP = '1' THEN COALESCE(KPS, 0) + ? ELSE KPS END "
                             "WHERE TRIM(product) = TRIM(?)"),
              {full, empties, product})
        .status();
}

// A change of some of the customer's figures, by column.
using Moves = QList<QPair<QString, double>>;

// Adds the moves to the customer's figures (an empty figure counting as
// 0), each written as its column holds it, and the safety check date when
// one is given.
db::Status moveBalances(db::Database& conn, qint64 customer, const Moves& moves,
                        const std::optional<QString>& safetyCheckDate = std::nullopt)
{
    Moves changed;
    for (const auto& move : moves) {
        if (!isZero(move.second))
            changed.append(move);
    }
    db::FieldValues fields;
    if (!changed.isEmpty()) {
        QStringList columns;
        for (const auto& move : changed)
            columns.append(move.first);
        db::Result<std::optional<db::Row>> now = conn.queryOne(
            QStringLiteral("SELECT %1 FROM company WHERE KH_ID = ?").arg(columns.join(QStringLiteral(", "))),
            {customer});
        if (!now)
            return now.error();
        if (!now->has_value())
            return {};
        for (const auto& [column, delta] : changed)
            fields.append({column, (*now)->toDouble(column, 0) + delta});
    }
    if (safetyCheckDate)
        fields.append({QStringLiteral("KH_ZJXJ"), *safetyCheckDate});
    if (fields.isEmpty())
        return {};
    db::Result<db::WriteResult> written =
        db::updateRows(conn, QStringLiteral("company"), fields, QStringLiteral("KH_ID = ?"), {customer});
    if (!written)
        return written.error();
    if (!written->refused.isEmpty())
        return refusedError(written->refused);
    return {};
}

// What an order counts for on its customer, as the modify moves it.
struct OrderFigures {
    double total = 0;
    double unpaid = 0;
    double quantity = 0;
    double tickets = 0;
    double owedCylinders = 0;
    bool closed = false;
};

// The order's share of the customer's figures: points and quantity bought
// for any order, owed cylinders and the money by the customer's payment
// method for a closed one. Always the same columns in the same order.
Moves shareOf(const OrderFigures& f, const QString& method)
{
    const bool arrears = f.closed && arrearsMethod(method);
    const bool tickets = f.closed && method == kTicketMethod;
    return {
        {QStringLiteral("KH_ZJE"), f.total},
        {QStringLiteral("KH_ZSL"), f.quantity},
        {QStringLiteral("KH_QT"), f.closed ? f.owedCylinders : 0},
        {QStringLiteral("KH_QK"), arrears ? f.unpaid : 0},
        {QStringLiteral("KH_WSSP"), tickets ? -f.tickets : 0},
        {QStringLiteral("KH_QP"), tickets ? f.quantity - f.tickets : 0},
    };
}

Moves difference(const Moves& after, const Moves& before)
{
    Moves out = after;
    for (int i = 0; i < out.size(); ++i)
        out[i].second -= before.at(i).second;
    return out;
}

Moves negated(Moves moves)
{
    for (auto& move : moves)
        move.second = -move.second;
    return moves;
}

bool isMoneyColumn(const QString& column)
{
    return column == QLatin1String("KH_QK") || column == QLatin1String("KH_WSSP") || column == QLatin1String("KH_QP");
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
// transaction, committed only when the work is done.
template <class Work>
ChangeResult inOrderTransaction(db::Database& conn, qint64 orderId, const char* columns, Work&& work)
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
    if (!orderDate(order.date))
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

ChangeResult writeBack(db::Database& conn, const ModifiedOrder& order, const db::Row& h)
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
    db::Result<std::optional<Customer>> previousRead = customerOfOrder(conn, h.value(u"KH_NO"));
    if (!previousRead)
        return fail(previousRead.error());
    const std::optional<Customer> previous = *previousRead;

    const double returnedValue = valueOf(order.returned);
    const double ticketsValue = valueOf(order.tickets);
    const qint64 stateBefore = h.toInt(u"Odstate", 0);
    const bool closedBefore = stateBefore == 2;
    // Entering empties or tickets closes the order; nothing reopens it.
    const bool closing = returnedValue > 0 || ticketsValue != 0;
    const bool closedAfter = closedBefore || closing;

    // The previous lines go back to stock as far as the order had taken
    // them out, and make way for the window's.
    db::Result<QList<db::Row>> previousLines = conn.query(
        QStringLiteral("SELECT rowid AS rid, productname, num, Hpnum, Hpname, SMX_BZ FROM SalesMX WHERE indexflag = ? "
                       "ORDER BY rowid"),
        {flag});
    if (!previousLines)
        return fail(previousLines.error());
    double previousLineQuantity = 0;
    double previousOwed = 0;
    QHash<qint64, CarriedColumns> carried;
    for (const db::Row& row : *previousLines) {
        const QString product = row.text(u"productname");
        const double num = row.toDouble(u"num", 0);
        const double empties = row.toDouble(u"Hpnum", 0);
        previousLineQuantity += num;
        db::Result<bool> returnable = isReturnable(conn, product);
        if (!returnable)
            return fail(returnable.error());
        if (*returnable)
            previousOwed += num - empties;
        if (closedBefore) {
            if (db::Status s = moveStock(conn, product, num, -empties); !s)
                return fail(s.error());
        }
        carried.insert(row.toInt(u"rid"), {row.value(u"Hpname"), row.value(u"SMX_BZ")});
    }
    if (db::Result<int> removed = conn.exec(QStringLiteral("DELETE FROM SalesMX WHERE indexflag = ?"), {flag});
        !removed)
        return fail(removed.error());

    double newQuantity = 0;
    double newOwed = 0;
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
        const double num = valueOf(line.num);
        const double empties = valueOf(line.Hpnum);
        newQuantity += platform::roundHalfEven(num, 0);
        db::Result<bool> returnable = isReturnable(conn, line.product);
        if (!returnable)
            return fail(returnable.error());
        if (*returnable)
            newOwed += num - empties;
        if (closedAfter) {
            if (db::Status s = moveStock(conn, line.product, -num, empties); !s)
                return fail(s.error());
        }
    }

    const double newTotal = platform::roundHalfEven(valueOf(order.total), 4);
    const double newReceived = platform::roundHalfEven(valueOf(order.received), 4);
    db::FieldValues fields = {
        {QStringLiteral("Sal_NO"), order.number},
        {QStringLiteral("KH_NO"), chosen.number},
        {QStringLiteral("Sal_DATE"), order.date},
        {QStringLiteral("totlemoney"), newTotal},
        {QStringLiteral("receivemoney"), newReceived},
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

    // The customer's figures. Empties and tickets count in whole numbers.
    const double previousTotal = h.toDouble(u"totlemoney", 0);
    const OrderFigures before{previousTotal,
                              previousTotal - h.toDouble(u"receivemoney", 0),
                              h.toDouble(u"TotalNum", 0),
                              h.toDouble(u"SP", 0),
                              previousOwed,
                              closedBefore};
    const OrderFigures after{newTotal,     newTotal - newReceived, newQuantity, std::floor(ticketsValue),
                             newOwed,      closedAfter};
    const std::optional<QString> safetyCheckDate =
        order.safetyCheck ? std::optional<QString>(order.date) : std::nullopt;
    if (!previous || previous->key != chosen.key) {
        // Another customer: the previous one gives the whole share back.
        if (previous) {
            if (db::Status s = moveBalances(conn, previous->key, negated(shareOf(before, previous->method))); !s)
                return fail(s.error());
        }
        if (db::Status s = moveBalances(conn, chosen.key, shareOf(after, chosen.method), safetyCheckDate); !s)
            return fail(s.error());
    } else {
        // The same customer moves only when the order's quantities or its
        // unpaid part changed (or it was closed now), and the money
        // balances only with the unpaid part.
        const double previousReturned = h.toDouble(u"HT", 0);
        const bool unpaidChanged = !isZero(after.unpaid - before.unpaid);
        const bool closedNow = closedAfter != closedBefore;
        const bool moves = closedNow || unpaidChanged
                           || !isZero((after.quantity - std::floor(returnedValue))
                                      - (previousLineQuantity - previousReturned))
                           || !isZero((after.quantity - after.tickets) - (before.quantity - before.tickets));
        if (moves) {
            Moves change = difference(shareOf(after, chosen.method), shareOf(before, chosen.method));
            if (!unpaidChanged && !closedNow) {
                for (auto& move : change) {
                    if (isMoneyColumn(move.first))
                        move.second = 0;
                }
            }
            if (db::Status s = moveBalances(conn, chosen.key, change, safetyCheckDate); !s)
                return fail(s.error());
        }
    }

    return kDone;
}

} // namespace

ChangeResult modifyOrder(db::Database& conn, const ModifiedOrder& order)
{
    if (const ChangeOutcome check = checkModifiedOrder(order); check != ChangeOutcome::Done)
        return fail(check);
    return inOrderTransaction(conn, order.orderId,
                              "KH_NO, totlemoney, receivemoney, TotalNum, SP, HT, Odstate, indexflag",
                              [&conn, &order](const db::Row& h) { return writeBack(conn, order, h); });
}

namespace {

ChangeResult giveBackAndDelete(db::Database& conn, qint64 orderId, const db::Row& h, const QDateTime& now)
{
    const QVariant flag = h.value(u"indexflag");

    // The age counts day boundaries; an order without a readable date is
    // taken as older than the limit.
    const std::optional<QDateTime> date = db::fromStorage(h.text(u"Sal_DATE"));
    const bool givesBack = date && date->date().daysTo(now.date()) <= kGiveBackDays;
    if (givesBack) {
        db::Result<std::optional<Customer>> customer = customerOfOrder(conn, h.value(u"KH_NO"));
        if (!customer)
            return fail(customer.error());
        if (!customer->has_value())
            return fail(ChangeOutcome::CustomerMissing);
        const bool closed = h.toInt(u"Odstate", 0) == 2;
        const double total = h.toDouble(u"totlemoney", 0);
        const double received = h.toDouble(u"receivemoney", 0);
        const double quantity = h.toDouble(u"TotalNum", 0);
        Moves moves = {{QStringLiteral("KH_ZJE"), -total}, {QStringLiteral("KH_ZSL"), -quantity}};
        if (closed) {
            db::Result<QList<db::Row>> lines = conn.query(
                QStringLiteral("SELECT productname, num, Hpnum FROM SalesMX WHERE indexflag = ? ORDER BY rowid"),
                {flag});
            if (!lines)
                return fail(lines.error());
            double returnableQuantity = 0;
            for (const db::Row& line : *lines) {
                const QString product = line.text(u"productname");
                const double num = line.toDouble(u"num", 0);
                if (db::Status s = moveStock(conn, product, num, -line.toDouble(u"Hpnum", 0)); !s)
                    return fail(s.error());
                db::Result<bool> returnable = isReturnable(conn, product);
                if (!returnable)
                    return fail(returnable.error());
                if (*returnable)
                    returnableQuantity += num;
            }
            const QString method = (*customer)->method;
            if (method == kTicketMethod)
                moves.append({QStringLiteral("KH_WSSP"), quantity});
            else if (method == kStoredValueMethod)
                moves.append({QStringLiteral("KH_zhye"), received});
            else
                moves.append({QStringLiteral("KH_QK"), -(total - received)});
            moves.append({QStringLiteral("KH_QT"), h.toDouble(u"HT", 0) - returnableQuantity});
        }
        if (db::Status s = moveBalances(conn, (*customer)->key, moves); !s)
            return fail(s.error());
    }

    if (db::Result<int> r = conn.exec(QStringLiteral("DELETE FROM Sales WHERE Sal_ID = ?"), {orderId}); !r)
        return fail(r.error());
    if (db::Result<int> r = conn.exec(QStringLiteral("DELETE FROM SalesMX WHERE indexflag = ?"), {flag}); !r)
        return fail(r.error());
    return kDone;
}

} // namespace

ChangeResult deleteOrder(db::Database& conn, qint64 orderId, const QDateTime& now)
{
    return inOrderTransaction(
        conn, orderId, "KH_NO, Sal_DATE, Odstate, indexflag, TotalNum, HT, totlemoney, receivemoney",
        [&conn, orderId, &now](const db::Row& h) { return giveBackAndDelete(conn, orderId, h, now); });
}

ChangeResult changeOrderDate(db::Database& conn, qint64 orderId, const QString& date)
{
    const std::optional<QDateTime> parsed = orderDate(date);
    if (!parsed)
        return fail(ChangeOutcome::BadDate);
    const QString stored = db::dateTimeText(*parsed);
    return inOrderTransaction(conn, orderId, "indexflag", [&](const db::Row& h) {
        if (db::Result<int> r =
                conn.exec(QStringLiteral("UPDATE Sales SET Sal_DATE = ? WHERE Sal_ID = ?"), {stored, orderId});
            !r)
            return fail(r.error());
        // The lines carry the date too: the reports total them by it.
        if (db::Result<int> r = conn.exec(QStringLiteral("UPDATE SalesMX SET Sal_DATE = ? WHERE indexflag = ?"),
                                          {stored, h.value(u"indexflag")});
            !r)
            return fail(r.error());
        return kDone;
    });
}

} // namespace orders
