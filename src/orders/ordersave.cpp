/*
 * Validates a new order from the window and stores it in one database transaction. checkNewOrder
 * runs the checks that need no database. saveNewOrder then finds the customer by number, raises
 * the day's counter for the order number, and draws an indexflag that no Sales or SalesMX row
 * holds. It inserts the header and each listed line under that flag, mapping any column that
 * refused a value back to its box through boxOf or lineBoxOf. Next it settles points and updates
 * the customer, and composes the receipt bodies and dispatch message from the stored values before
 * committing. markUnprinted clears the print mark only of an order still marked printed.
 */
#include "orders/ordersave.h"

#include "db/dates.h"
#include "db/writer.h"
#include "orders/ledger.h"
#include "platform/numtext.h"
#include "platform/textwidth.h"

#include <QHash>
#include <optional>

namespace orders {

namespace {

// A customer name equal to this counts as no customer in checkNewOrder, the same as an empty name.
const QString kUnlistedCaller = QStringLiteral("陌生客户");
const QString kNoCustomer = QStringLiteral("客户没选定");
const QString kNoCustomerNumber = QStringLiteral("公司名没指定");

// The empty line 0 of an order without goods: nothing in it to store.
bool isBlank(const OrderLine& line)
{
    // Description and amount are not looked at, so a line with only those filled still counts as
    // blank: it passes the amount check and gets a null unitprice when stored.
    return platform::trimBlanks(line.product).isEmpty() && platform::trimBlanks(line.price).isEmpty()
           && platform::trimBlanks(line.num).isEmpty();
}

// Lines are numbered from 1 for the operator: index 0 gives "第1行小计非法".
QString lineRefusal(int index)
{
    return QStringLiteral("第%1行小计非法").arg(index + 1);
}

// The boxes of the window by the columns they are stored in.
QString boxOf(const QString& column)
{
    // A column missing from this table falls through as itself, the value() default, so a refused
    // column is always named, if only by its column name.
    static const QHash<QString, QString> boxes = {
        {QStringLiteral("Sal_NO"), QStringLiteral("NO")},          {QStringLiteral("Sal_DATE"), QStringLiteral("日 期")},
        {QStringLiteral("totlemoney"), QStringLiteral("总金额")},  {QStringLiteral("receivemoney"), QStringLiteral("收款金额")},
        {QStringLiteral("description"), QStringLiteral("备 注")},  {QStringLiteral("Sal_YWY"), QStringLiteral("配送员")},
        {QStringLiteral("KH_DZ"), QStringLiteral("配送地址")},
    };
    return boxes.value(column, column);
}

QString lineBoxOf(int index, const QString& column)
{
    static const QHash<QString, QString> boxes = {
        {QStringLiteral("productname"), QStringLiteral("商品名称")}, {QStringLiteral("description"), QStringLiteral("规格型号")},
        {QStringLiteral("price"), QStringLiteral("单价")},           {QStringLiteral("num"), QStringLiteral("数量")},
        {QStringLiteral("unitprice"), QStringLiteral("小计")},
    };
    // Index 2 and "price" give "第3行单价"; other columns keep their column name after the line
    // prefix.
    return QStringLiteral("第%1行").arg(index + 1) + boxes.value(column, column);
}

// A few draws; a key still taken after them means the draw is broken.
constexpr int kIndexflagDraws = 50;

// Each try uses the context's draw when set, else goods::drawFiveDigits, always with the same
// context.moment, so only the five digits change between tries. An invalid scalar means neither
// table returned a row, and the flag is free. A database error ends the search at once, and
// kIndexflagDraws taken flags in a row give a Refused error.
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
    // Raising first and reading back inside the caller's transaction makes the number come from
    // the raised LSH. The UPDATE touches the row with the smallest rowid, the same row the SELECT
    // below reads with ORDER BY rowid LIMIT 1; a null LSH counts as 0.
    db::Result<int> raised = conn.exec(
        QStringLiteral("UPDATE JSQ SET LSH = COALESCE(LSH, 0) + 1 WHERE rowid = (SELECT MIN(rowid) FROM JSQ)"));
    if (!raised)
        return raised.error();
    // No row changed means JSQ is empty, so the number shown in the window is kept.
    if (*raised == 0)
        return preview;
    db::Result<std::optional<db::Row>> counter =
        conn.queryOne(QStringLiteral("SELECT Today, LSH FROM JSQ ORDER BY rowid LIMIT 1"));
    if (!counter)
        return counter.error();
    if (!counter->has_value())
        return preview;
    // With LSH raised to 3, orderNumber gives SH, the day as yymmdd and "-0003". A Today text that
    // is no date gives an empty number, and then the preview is used.
    const QString number = orderNumber((*counter)->text(u"Today"), (*counter)->toInt(u"LSH"));
    return number.isEmpty() ? preview : number;
}

QString phoneOf(const db::Row& customer)
{
    // KH_lastel is preferred unless it is empty or whitespace only; then KH_DH is used.
    const QString last = customer.text(u"KH_lastel");
    return last.trimmed().isEmpty() ? customer.text(u"KH_DH") : last;
}

// Filled in one pass over the listed lines: quantity adds only nums that parse as numbers, while
// summary and goods take every line's texts exactly as typed.
struct LineTexts {
    double quantity = 0;
    QString summary;  // 15KG液化气(2)5KG液化气(1)
    QString goods;    // 15KG液化气110×2
};

// KH_Last becomes the saving moment's date as yyyy-MM-dd followed directly by the summary. KH_ZJXJ
// takes the order date only when the safety check is ticked. KH_SKFS becomes "现金" only when it is
// stored as a blank, non-null text, so a null method stays null. Only the row with the customer's
// KH_ID is updated.
db::Status updateCustomer(db::Database& conn, const db::Row& customer, const NewOrder& order,
                          const SaveContext& context, const LineTexts& texts)
{
    db::FieldValues fields;
    fields.append({QStringLiteral("KH_Last"),
                   context.moment.date().toString(QStringLiteral("yyyy-MM-dd")) + texts.summary});
    if (order.safetyCheck)
        fields.append({QStringLiteral("KH_ZJXJ"), order.date});
    if (!customer.isNull(u"KH_SKFS") && customer.text(u"KH_SKFS").trimmed().isEmpty())
        fields.append({QStringLiteral("KH_SKFS"), QStringLiteral("现金")});
    return db::updateRowsWhole(conn, QStringLiteral("company"), fields, QStringLiteral("KH_ID = ?"),
                               {customer.value(u"KH_ID")});
}

} // namespace

OrderRefusal checkNewOrder(const NewOrder& order)
{
    const QString name = order.customerName.trimmed();
    // The checks run in a fixed order and the first failure decides the outcome and message; the
    // name is trimmed before both comparisons.
    if (name.isEmpty() || name == kUnlistedCaller)
        return {SaveOutcome::NoCustomer, kNoCustomer};
    if (order.customerNumber.trimmed().isEmpty())
        return {SaveOutcome::NoCustomerNumber, kNoCustomerNumber};
    // An order the lists and reports cannot find, or whose money is not
    // what the boxes show, is not stored.
    if (!db::parseDay(order.date))
        return {SaveOutcome::Refused, QStringLiteral("日期非法")};
    if (!platform::parseNumber(order.total))
        return {SaveOutcome::Refused, QStringLiteral("总金额非法")};
    // A blank received amount is allowed; it is stored as null later.
    if (!platform::trimBlanks(order.received).isEmpty() && !platform::parseNumber(order.received))
        return {SaveOutcome::Refused, QStringLiteral("收款金额非法")};
    // Only listed lines are checked, so a line after the first one whose quantity is no number,
    // and every line after it, is neither checked nor stored.
    const int listed = listedLineCount(order.lines);
    for (int i = 0; i < listed; ++i) {
        const OrderLine& line = order.lines[i];
        if (!isBlank(line) && !platform::parseNumber(line.amount))
            return {SaveOutcome::Refused, lineRefusal(i)};
    }
    return {};
}

bool printsReceipt(const QString& printOption)
{
    // Any other text, including an empty one, means no receipt and no printed mark.
    return printOption == kWidePrint || printOption == kNarrowPrint;
}

QString dispatchMessage(const Dispatch& d)
{
    // The number contributes its last five characters: "SH240305-0003" gives "-0003", so after the
    // time's own "-" the message reads "14:07--0003".
    QString text = d.time.toString(QStringLiteral("HH:mm")) + QLatin1Char('-') + d.number.right(5) + d.address
                   + QLatin1Char('(') + d.contact + QStringLiteral(")/") + d.phone + QLatin1Char('/') + d.goods;
    // Only a non-empty remark adds "/remark/"; without one the goods run straight into the
    // 【method】 part.
    if (!d.remark.isEmpty())
        text += QLatin1Char('/') + d.remark + QLatin1Char('/');
    return text + QStringLiteral("【") + d.paymentMethod + QStringLiteral("】");
}

SavedOrder saveNewOrder(db::Database& conn, const NewOrder& order, const SaveContext& context)
{
    SavedOrder saved;
    const OrderRefusal check = checkNewOrder(order);
    saved.outcome = check.outcome;
    saved.refusal = check.message;
    if (saved.outcome != SaveOutcome::Saved)
        return saved;
    // Sets Failed, keeps the error and returns a copy of saved, so values already filled in, such
    // as the number or flag, stay in the result.
    auto fail = [&saved](const db::Error& error) {
        saved.outcome = SaveOutcome::Failed;
        saved.error = error;
        return saved;
    };

    // Every early return below leaves this transaction uncommitted; only the commit at the end
    // keeps the writes.
    db::Transaction tx(conn);
    if (!tx.ok())
        return fail(tx.status().error());

    // The customer is looked up again inside the transaction. Among several rows with the number,
    // the lowest KH_ID wins; none gives NoCustomerNumber even though checkNewOrder passed.
    db::Result<std::optional<db::Row>> found = conn.queryOne(
        QStringLiteral("SELECT KH_ID, KH_NO, KH_KH, KH_LXR, KH_DZ, KH_DH, KH_lastel, KH_BZ, KH_SKFS, KH_WSSP, KH_QP "
                       "FROM company WHERE KH_NO = ? ORDER BY KH_ID LIMIT 1"),
        {order.customerNumber});
    if (!found)
        return fail(found.error());
    if (!found->has_value()) {
        saved.outcome = SaveOutcome::NoCustomerNumber;
        saved.refusal = kNoCustomerNumber;
        return saved;
    }
    const db::Row customer = **found;
    const QString customerNo = customer.text(u"KH_NO");

    // The number and the flag are both taken before anything is inserted, since the header and
    // every line need them.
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
    // Lines "15KG液化气" ×2 and "5KG液化气" ×1 give the summary "15KG液化气(2)5KG液化气(1)"; a quantity of "x"
    // would add nothing to quantity but still appear as "(x)".
    for (int i = 0; i < listed; ++i) {
        const OrderLine& line = order.lines[i];
        if (const std::optional<double> n = platform::parseNumber(line.num))
            texts.quantity += *n;
        texts.summary += line.product + QLatin1Char('(') + line.num + QLatin1Char(')');
        texts.goods += line.product + line.price + QStringLiteral("×") + line.num;
        receiptLines.append({line.product, line.description, line.price, line.num, line.amount});
    }
    saved.totalQuantity = texts.quantity;
    // The printed mark and PrintTime are set at saving for any wide or narrow receipt;
    // markUnprinted takes them back when printing does not happen.
    saved.markedPrinted = printsReceipt(order.printOption);

    // Sal_SKFS takes the payment method as read above, before updateCustomer runs, so a blank
    // stored method stays blank in this order even when the customer's becomes "现金". A blank
    // received amount is stored as null.
    db::FieldValues header = {
        {QStringLiteral("Sal_NO"), saved.number},
        {QStringLiteral("KH_NO"), customerNo},
        {QStringLiteral("Sal_DATE"), order.date},
        {QStringLiteral("totlemoney"), order.total},
        {QStringLiteral("receivemoney"), db::blankAsNull(order.received)},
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
    // insertRow lists the columns that would not take their value instead of failing; they are
    // collected across the header and all lines and judged together below.
    db::Result<db::WriteResult> written = db::insertRow(conn, QStringLiteral("Sales"), header);
    if (!written)
        return fail(written.error());
    saved.id = written->insertId;
    for (const QString& column : written->refused)
        saved.refused.append(boxOf(column));
    saved.storedRemark = order.remark;

    // Every listed line is stored with the header's indexflag and date and the customer's stored
    // KH_NO. Blank price and quantity become null, and a blank line gets a null unitprice.
    for (int i = 0; i < listed; ++i) {
        const OrderLine& line = order.lines[i];
        db::Result<db::WriteResult> row = db::insertRow(conn, QStringLiteral("SalesMX"),
                                                        {
                                                            {QStringLiteral("productname"), line.product},
                                                            {QStringLiteral("description"), line.description},
                                                            {QStringLiteral("KH_NO"), customerNo},
                                                            {QStringLiteral("price"), db::blankAsNull(line.price)},
                                                            {QStringLiteral("num"), db::blankAsNull(line.num)},
                                                            {QStringLiteral("unitprice"),
                                                             isBlank(line) ? QVariant() : QVariant(line.amount)},
                                                            {QStringLiteral("Sal_DATE"), order.date},
                                                            {QStringLiteral("indexflag"), saved.indexflag},
                                                        });
        if (!row)
            return fail(row.error());
        for (const QString& column : row->refused)
            saved.refused.append(lineBoxOf(i, column));
    }
    // A value left out would store another order than the window shows.
    if (!saved.refused.isEmpty()) {
        // Returning before commit keeps none of the rows written above.
        saved.outcome = SaveOutcome::Refused;
        saved.refusal = QStringLiteral("以下内容无法保存：") + saved.refused.join(QStringLiteral("、"));
        return saved;
    }

    // Points and quantity bought follow the order as stored.
    if (db::Result<OrderEffect> moved = settleOrder(conn, saved.id, context.pointsRate, OrderEffect()); !moved)
        return fail(moved.error());
    // Total and received are compared as texts: with no quantity, "110" and "110" skip the
    // customer update, while "110" and "110.0" do not.
    if (texts.quantity > 0 || order.total != order.received) {
        if (db::Status s = updateCustomer(conn, customer, order, context, texts); !s)
            return fail(s.error());
    }

    // The shop header is read inside the same transaction, so a read error also fails the whole
    // save.
    db::Result<ReceiptHeader> receiptHeader = readReceiptHeader(conn);
    if (!receiptHeader)
        return fail(receiptHeader.error());
    saved.receiptHeader = *receiptHeader;
    // The receipt shows the number and remark as stored, not the preview number.
    ReceiptOrder receiptOrder{order.customerName, saved.number,       order.deliveryPerson, saved.storedRemark,
                              order.total,        order.address,      receiptLines};
    saved.receipt = composeReceipt(ReceiptKind::NewOrder, receiptOrder, receiptCustomerOf(customer), context.moment);
    // The payment method shown is the customer's KH_SKFS as read before updateCustomer.
    saved.dispatchMessage = dispatchMessage({context.moment.time(), saved.number, order.address,
                                             customer.text(u"KH_LXR"), phoneOf(customer), texts.goods,
                                             saved.storedRemark, customer.text(u"KH_SKFS")});

    if (db::Status s = tx.commit(); !s)
        return fail(s.error());
    // Saved is set only after the commit succeeds; a failed commit returns Failed.
    saved.outcome = SaveOutcome::Saved;
    return saved;
}

db::Status markUnprinted(db::Database& conn, qint64 orderId)
{
    // Only an order still marked printed (Odstate 1) is changed. The returned status reports the
    // query itself, not whether a row matched.
    db::Result<int> changed = conn.exec(
        QStringLiteral("UPDATE Sales SET Odstate = 0, PrintTime = NULL WHERE Sal_ID = ? AND Odstate = 1"), {orderId});
    return changed.status();
}

} // namespace orders
