#include "delivery/salesreturn.h"

#include "db/writer.h"
#include "delivery/closing.h"
#include "orders/ledger.h"
#include "platform/numtext.h"

#include <cmath>

namespace delivery {

namespace {

double money(double value)
{
    return platform::roundHalfEven(value, 4);
}

bool isZero(double value)
{
    return platform::roundHalfEven(value, 4) == 0;
}

// A value its column cannot hold undoes the return instead of being left
// out of it.
db::Status insert(db::Database& conn, const QString& table, const db::FieldValues& fields)
{
    db::Result<db::WriteResult> written = db::insertRow(conn, table, fields);
    if (!written)
        return written.error();
    if (!written->refused.isEmpty())
        return db::Error{db::Error::Refused, 0,
                         QStringLiteral("以下内容无法保存：%1").arg(written->refused.join(QStringLiteral(", ")))};
    return {};
}

ReturnResult failed(const db::Error& error)
{
    ReturnResult r;
    r.outcome = ReturnOutcome::Failed;
    r.error = error;
    return r;
}

ReturnResult outcome(ReturnOutcome o)
{
    ReturnResult r;
    r.outcome = o;
    return r;
}

} // namespace

QString returnNotFoundText()
{
    return QStringLiteral("找不到此销售记录，请刷新界面");
}

QString returnClosedText()
{
    return QStringLiteral("此单已回，退单操作应在回单前做，如果此单有误，请用订单的修改或删除功能！");
}

QString returnBadTotalText()
{
    return QStringLiteral("退货商品输入有错误，商品数量不能为全部为0");
}

QString returnNoCustomerText()
{
    return QStringLiteral("订单无效");
}

QString returnSavedText()
{
    return QStringLiteral("退单处理操作成功！");
}

QString returnChangedText()
{
    return QStringLiteral("此订单已被其他工作站修改，请在单号栏重新回车调出此订单后再退货");
}

QString returnTooManyText(int row, const QString& product)
{
    return QStringLiteral("第%1行 %2 的退货数量超过了订单数量，请重新输入。").arg(row).arg(product);
}

QString returnBadQuantityText(int row)
{
    return QStringLiteral("第%1行退货数量非法").arg(row);
}

db::Result<ReturnLookup> lookupReturnOrder(db::Database& conn, const QString& number)
{
    ReturnLookup out;
    // What the window shows and what its save compares are read at one
    // moment; nothing is written, so the transaction ends without a commit.
    db::Transaction oneMoment(conn);
    if (!oneMoment.ok())
        return oneMoment.status().error();
    db::Result<std::optional<db::Row>> found = conn.queryOne(
        QStringLiteral("SELECT Sal_ID, Sal_NO, Odstate, KH_NO, indexflag, totlemoney FROM Sales WHERE Sal_NO = ? "
                       "ORDER BY Sal_ID LIMIT 1"),
        {number});
    if (!found)
        return found.error();
    if (!found->has_value())
        return out;
    const db::Row& order = **found;
    if (order.toInt(u"Odstate", 0) == 2) {
        out.outcome = LookupOutcome::Closed;
        return out;
    }
    out.outcome = LookupOutcome::Found;
    ReturnOrder& r = out.order;
    r.id = order.toInt(u"Sal_ID");
    r.number = order.text(u"Sal_NO");
    r.total = storedNumberText(order, u"totlemoney");
    db::Result<orders::OrderAsLoaded> asLoaded = orders::readOrderAsLoaded(conn, r.id);
    if (!asLoaded)
        return asLoaded.error();
    r.asLoaded = *asLoaded;
    db::Result<std::optional<db::Row>> customer = conn.queryOne(
        QStringLiteral("SELECT KH_ID, KH_KH FROM company WHERE KH_NO = ? ORDER BY KH_ID LIMIT 1"), {order.value(u"KH_NO")});
    if (!customer)
        return customer.error();
    if (customer->has_value()) {
        r.customerId = (*customer)->toInt(u"KH_ID");
        r.customerName = (*customer)->text(u"KH_KH");
    }
    // A line names its product; the first product of that name gives the
    // size or model, so that two products of one name do not show the line twice.
    db::Result<QList<db::Row>> lines = conn.query(
        QStringLiteral("SELECT m.rowid AS line, p.product, p.description, m.price, m.num, m.unitprice FROM SalesMX m "
                       "INNER JOIN product p ON p.id = (SELECT min(q.id) FROM product q WHERE q.product = m.productname) "
                       "WHERE m.indexflag = ? ORDER BY m.rowid"),
        {order.value(u"indexflag")});
    if (!lines)
        return lines.error();
    for (const db::Row& l : *lines)
        r.lines.append({l.toInt(u"line"), l.text(u"product"), l.text(u"description"), storedNumberText(l, u"price"),
                        storedNumberText(l, u"num"), storedNumberText(l, u"unitprice")});
    return out;
}

std::optional<double> returnQuantity(const QString& text)
{
    if (text.trimmed().isEmpty())
        return 0.0;
    return platform::parseNumber(text);
}

ReturnAmounts returnAmounts(const QList<QPair<QString, QString>>& priceAndNum)
{
    ReturnAmounts out;
    double total = 0;
    for (const auto& [priceText, numText] : priceAndNum) {
        const std::optional<double> price = platform::parseNumber(priceText);
        const std::optional<double> num = returnQuantity(numText);
        // A quantity that is no number ends the sum before its row; the
        // first row is always taken.
        if (!num && !out.amounts.isEmpty())
            break;
        if (!price || !num) {
            out.amounts.append(QStringLiteral("Err"));
            continue;
        }
        const double amount = *price * *num;
        out.amounts.append(platform::numText(platform::roundHalfEven(amount, 3)));
        total += amount;
    }
    out.total = platform::numText(platform::roundHalfEven(total, 3));
    return out;
}

std::optional<ReturnResult> checkReturn(const SalesReturn& r)
{
    // Goods come back by the unit: a fraction or a count below nothing
    // would move the order's total while its lines and quantity stay.
    for (int i = 0; i < r.rows.size(); ++i) {
        const std::optional<double> quantity = returnQuantity(r.rows[i].num);
        if (!quantity || *quantity < 0 || *quantity != std::floor(*quantity)) {
            ReturnResult bad = outcome(ReturnOutcome::BadQuantity);
            bad.row = i + 1;
            return bad;
        }
    }
    // "0.0" passes: only the text "0" says that nothing comes back.
    const QString totalText = r.total.trimmed();
    if (totalText.isEmpty() || totalText == QLatin1String("0") || !platform::parseNumber(totalText))
        return outcome(ReturnOutcome::BadTotal);
    if (!r.customerId)
        return outcome(ReturnOutcome::NoCustomer);
    return std::nullopt;
}

ReturnResult saveReturn(db::Database& conn, const SalesReturn& r)
{
    if (std::optional<ReturnResult> refused = checkReturn(r))
        return *refused;
    const std::optional<double> total = platform::parseNumber(r.total.trimmed());

    db::Transaction tx(conn);
    if (!tx.ok())
        return failed(tx.status().error());
    // The order as it stands now: another station may have closed or
    // removed it since it was looked up.
    db::Result<std::optional<db::Row>> found = conn.queryOne(
        QStringLiteral("SELECT Odstate, indexflag, TotalNum, totlemoney FROM Sales WHERE Sal_ID = ?"), {r.orderId});
    if (!found)
        return failed(found.error());
    if (!found->has_value())
        return outcome(ReturnOutcome::NotFound);
    const db::Row order = **found;
    if (order.toInt(u"Odstate", 0) == 2)
        return outcome(ReturnOutcome::Closed);
    // The rows and the total were worked out from the order as looked up:
    // taken off an order another station has changed since, they would
    // undo that change or leave the order below nothing.
    db::Result<bool> asLoaded = orders::isAsLoaded(conn, r.asLoaded);
    if (!asLoaded)
        return failed(asLoaded.error());
    if (!*asLoaded || r.asLoaded.id != r.orderId)
        return outcome(ReturnOutcome::Changed);
    const QVariant indexflag = order.value(u"indexflag");
    db::Result<orders::OrderEffect> before = orders::orderEffect(conn, r.orderId, r.pointsRate);
    if (!before)
        return failed(before.error());

    if (db::Status s = insert(conn, QStringLiteral("BackStore"),
                              {{QStringLiteral("单号"), r.orderNumber},
                               {QStringLiteral("客户"), *r.customerId},
                               {QStringLiteral("退库时间"), r.time},
                               {QStringLiteral("总金额"), money(*total)},
                               {QStringLiteral("备注"), r.remark}});
        !s)
        return failed(s.error());

    double returned = 0;
    for (int i = 0; i < r.rows.size(); ++i) {
        const ReturnRow& row = r.rows[i];
        const std::optional<double> quantity = returnQuantity(row.num);
        if (!quantity || platform::roundHalfEven(*quantity, 0) <= 0)
            continue;
        if (db::Status s = insert(conn, QStringLiteral("BackstoreMX"),
                                  {{QStringLiteral("产品名"), row.product},
                                   {QStringLiteral("规格型号"), row.description},
                                   {QStringLiteral("客户"), *r.customerId},
                                   {QStringLiteral("单价"), row.price},
                                   {QStringLiteral("数量"), *quantity},
                                   {QStringLiteral("小计"), row.amount},
                                   {QStringLiteral("退货时间"), r.time},
                                   {QStringLiteral("单号"), r.orderNumber}});
            !s)
            return failed(s.error());
        returned += *quantity;

        // The row's own line, lowered once; a line changed away meanwhile
        // is left as it is.
        db::Result<std::optional<db::Row>> line = conn.queryOne(
            QStringLiteral("SELECT num, price FROM SalesMX WHERE rowid = ? AND indexflag = ?"), {row.line, indexflag});
        if (!line)
            return failed(line.error());
        if (!line->has_value())
            continue;
        const double left = (*line)->toDouble(u"num", 0) - *quantity;
        // More back than the line holds would leave a line, and an order,
        // below nothing.
        if (platform::roundHalfEven(left, 4) < 0) {
            ReturnResult tooMany = outcome(ReturnOutcome::TooMany);
            tooMany.product = row.product;
            tooMany.row = i + 1;
            return tooMany;
        }
        if (isZero(left)) {
            if (db::Result<int> removed = conn.exec(QStringLiteral("DELETE FROM SalesMX WHERE rowid = ?"), {row.line});
                !removed)
                return failed(removed.error());
            continue;
        }
        // The line's amount follows the quantity left, so that every report
        // of the lines agrees with the order's total.
        db::FieldValues lowered = {{QStringLiteral("num"), left}};
        if (!(*line)->isNull(u"price"))
            lowered.append({QStringLiteral("unitprice"), money((*line)->toDouble(u"price") * left)});
        if (db::Status s = db::updateRowsWhole(conn, QStringLiteral("SalesMX"), lowered, QStringLiteral("rowid = ?"),
                                               {row.line});
            !s)
            return failed(s.error());
    }

    ReturnResult result;
    const double totalLeft = money(order.toDouble(u"totlemoney", 0) - *total);
    if (isZero(totalLeft)) {
        // An order that comes to nothing goes with every line it still has,
        // so that no line is left without its order.
        db::Result<int> lines = conn.exec(QStringLiteral("DELETE FROM SalesMX WHERE indexflag = ?"), {indexflag});
        if (!lines)
            return failed(lines.error());
        db::Result<int> removed = conn.exec(QStringLiteral("DELETE FROM Sales WHERE Sal_ID = ?"), {r.orderId});
        if (!removed)
            return failed(removed.error());
        result.orderRemoved = true;
    } else {
        const QVariant quantityLeft =
            order.isNull(u"TotalNum") ? QVariant() : QVariant(order.toDouble(u"TotalNum") - returned);
        db::Result<int> changed = conn.exec(QStringLiteral("UPDATE Sales SET TotalNum = ?, totlemoney = ? WHERE Sal_ID = ?"),
                                            {quantityLeft, totalLeft, r.orderId});
        if (!changed)
            return failed(changed.error());
    }
    // The order counts for less on its customer's points and quantity.
    if (db::Result<orders::OrderEffect> moved = orders::settleOrder(conn, r.orderId, r.pointsRate, *before); !moved)
        return failed(moved.error());
    if (db::Status s = tx.commit(); !s)
        return failed(s.error());
    result.outcome = ReturnOutcome::Saved;
    return result;
}

} // namespace delivery
