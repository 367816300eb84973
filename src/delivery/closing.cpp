/*
 * Closes delivery orders. It reads an open order and its lines for the close window, keeps that
 * window's running totals, checks and writes a single close, and closes ticked orders in batch. A
 * single close runs in one transaction: it rereads the order, gives up if the order is closed or
 * changed since loading, and records the order's effect before writing the lines and header.
 * orders::settleOrder then moves stock and customer figures by the difference, and the door
 * deposit is taken after that. A batch close gives each order its own transaction and stops at the
 * first order that is missing, already closed or failing. step() reports progress to the hook set
 * by setClosingStepHook.
 */
#include "delivery/closing.h"

#include "db/writer.h"
#include "orders/ledger.h"
#include "platform/numtext.h"
#include "platform/textwidth.h"

#include <QHash>
#include <algorithm>

namespace delivery {

namespace {

// Compared with customer and order payment methods to decide how, and whether, money is received
// at delivery.
const QString kTicketMethod = QStringLiteral("气票");
const QString kMonthlyMethod = QStringLiteral("月结");
const QString kSignedMethod = QStringLiteral("签单");
const QString kStoredValueMethod = QStringLiteral("储值");

// One hook is shared by every close in the process and is empty until set, so step does nothing by
// default.
std::function<void(QStringView)>& stepHook()
{
    static std::function<void(QStringView)> hook;
    return hook;
}

// Called after the lines, the order header and the customer figures are written in each close, so
// a hook sees how far a close got before its commit.
void step(QStringView name)
{
    if (stepHook())
        stepHook()(name);
}

// Callers treat an empty result as text that is not a number.
std::optional<double> number(const QString& text)
{
    return platform::parseNumber(text);
}

// A blank box counts as 0; other text must be a number.
std::optional<double> numberOrBlank(const QString& text)
{
    // For example, blanks give 0, while text that does not parse gives no value.
    if (text.trimmed().isEmpty())
        return 0.0;
    return number(text);
}

// Rounds money to 4 decimal places, with halves going to the even neighbour.
double money(double value)
{
    return platform::roundHalfEven(value, 4);
}

// A balance moved in place: one with no value stays without one.
void moveBalance(db::FieldValues& fields, const db::Row& row, const char* column, double change)
{
    const QString name = QString::fromLatin1(column);
    // A null balance adds no field, so the update leaves it null.
    if (!row.isNull(name))
        fields.append({name, row.toDouble(name) + change});
}

// Summed over the rows by closeRow. quantityChange is delivered minus ordered, closingAmount is
// price times delivered minus refund, and writeHeader writes both.
struct LineTotals {
    double quantityChange = 0;
    double closingAmount = 0;
};

// Writes what happened on a row into its own order line: a quantity
// delivered other than the ordered one replaces it (with its amount), so
// that the line says what left stock.
db::Status closeRow(db::Database& conn, const ClosingRow& row, LineTotals& totals)
{
    // An ordered quantity that does not parse counts as 0. A negative one leaves the line
    // unwritten and out of the totals.
    const double ordered = number(row.num).value_or(0);
    if (ordered < 0)
        return {};
    // These dereferences rely on closeOrder having run closingRefusal first, which checks Snum and
    // Price as numbers and the other boxes as blank or numbers.
    const double delivered = *number(row.Snum);
    const double price = *number(row.Price);
    const double returned = *numberOrBlank(row.HpNum);
    const double refund = money(*numberOrBlank(row.TC));

    db::FieldValues fields = {{QStringLiteral("Hpnum"), returned}};
    // Rounding to 6 places keeps float noise from counting as a change. For example, ordered 3 and
    // delivered 2 writes num 2 and unitprice price × 2, and adds -1 to quantityChange.
    if (platform::roundHalfEven(delivered - ordered, 6) != 0) {
        fields.append({QStringLiteral("unitprice"), price * delivered});
        fields.append({QStringLiteral("num"), delivered});
        totals.quantityChange += delivered - ordered;
    }
    fields.append({QStringLiteral("Hpname"), row.HP});
    fields.append({QStringLiteral("SalTc"), money(*numberOrBlank(row.SalTC))});
    fields.append({QStringLiteral("Tc"), refund});
    // For example, price 100, 2 delivered and a refund of 15 add 185.
    totals.closingAmount += price * delivered - refund;
    // The rowid is the line key read when the window opened.
    return db::updateRowsWhole(conn, QStringLiteral("SalesMX"), fields, QStringLiteral("rowid = ?"), {row.line});
}

// The deposit taken at the door: money and cylinders on deposit, the
// cylinders no longer owed. It is no part of the order's own effect.
db::Status takeDeposit(db::Database& conn, const QString& customerNo, const Closing& c)
{
    const double money = *numberOrBlank(c.SYJ);
    const double cylinders = *numberOrBlank(c.YTS);
    if (money == 0 && cylinders == 0)
        return {};
    // Takes the lowest KH_ID card for the number, the same card readOrderToClose joins.
    db::Result<std::optional<db::Row>> found = conn.queryOne(
        QStringLiteral("SELECT KH_ID, KH_QT, KH_YJ, KH_YTSL FROM company WHERE KH_NO = ? ORDER BY KH_ID LIMIT 1"),
        {customerNo});
    if (!found)
        return found.error();
    if (!found->has_value())
        return {};  // no card with the order's number: the order still closes
    const db::Row& customer = **found;
    db::FieldValues fields;
    // For example, 2 cylinders on deposit take 2 from KH_QT and add 2 to KH_YTSL.
    moveBalance(fields, customer, "KH_QT", -cylinders);
    moveBalance(fields, customer, "KH_YJ", money);
    moveBalance(fields, customer, "KH_YTSL", cylinders);
    // Nothing is written when all three balances are null.
    if (fields.isEmpty())
        return {};
    return db::updateRowsWhole(conn, QStringLiteral("company"), fields, QStringLiteral("KH_ID = ?"),
                               {customer.toInt(u"KH_ID")});
}

db::Status writeHeader(db::Database& conn, const db::Row& order, const Closing& c, const LineTotals& totals)
{
    // The order's own figures are settled here: one with no value counts
    // as 0, so that nothing received is lost.
    auto figure = [&order](QStringView column) { return order.toDouble(column, 0); };
    // The number boxes are appended to the stored remark with their labels, and only when they are
    // not blank.
    QString remark = order.text(u"description");
    if (!c.ZPH.trimmed().isEmpty())
        remark += QStringLiteral("重瓶号:") + c.ZPH;
    if (!c.KPH.trimmed().isEmpty())
        remark += QStringLiteral("-空瓶号:") + c.KPH;
    // Odstate 2 marks the order closed, and both closers treat that value as already closed.
    // Money, HT and SP are added to the stored figures: for example, stored receivemoney 50 with
    // SK 30 becomes 80. totlemoney is replaced by the closing amount.
    db::FieldValues fields = {
        {QStringLiteral("Odstate"), 2},
        {QStringLiteral("SYJ"), *numberOrBlank(c.SYJ)},
        {QStringLiteral("Sal_SKFS"), c.method},
        {QStringLiteral("TotalNum"), figure(u"TotalNum") + totals.quantityChange},
        {QStringLiteral("receivemoney"), figure(u"receivemoney") + money(*number(c.SK))},
        {QStringLiteral("HT"), figure(u"HT") + *number(c.HT)},
        {QStringLiteral("SP"), figure(u"SP") + *numberOrBlank(c.sp)},
        {QStringLiteral("Sal_YWY"), c.deliveryPerson},
        {QStringLiteral("totlemoney"), totals.closingAmount},
    };
    // The remark is written only when something was appended.
    if (remark != order.text(u"description"))
        fields.append({QStringLiteral("description"), remark});
    return db::updateRowsWhole(conn, QStringLiteral("Sales"), fields, QStringLiteral("Sal_ID = ?"), {c.orderId});
}

ClosingResult failed(const db::Error& error)
{
    ClosingResult r;
    r.outcome = ClosingOutcome::Failed;
    r.error = error;
    return r;
}

ClosingResult outcome(ClosingOutcome o)
{
    ClosingResult r;
    r.outcome = o;
    return r;
}

} // namespace

// A null value gives empty text. A value that converts to a number is formatted by numText; any
// other value is returned as stored. The window's line quantities and closeOrder's check of them
// both use this, so the two texts compare alike.
QString storedNumberText(const db::Row& row, QStringView column)
{
    if (row.isNull(column))
        return QString();
    const QVariant v = row.value(column);
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? platform::numText(d) : v.toString();
}

QStringList paymentMethods()
{
    return {QStringLiteral("现金"), kMonthlyMethod, kTicketMethod, kSignedMethod,
            QStringLiteral("微信"), QStringLiteral("支付宝"), kStoredValueMethod};
}

// An empty function clears the hook.
void setClosingStepHook(std::function<void(QStringView)> hook)
{
    stepHook() = std::move(hook);
}

// ---- Opening -------------------------------------------------------------

db::Result<std::optional<OpenOrder>> readOrderToClose(db::Database& conn, qint64 orderId)
{
    // What the window shows and what its save compares are read at one
    // moment; nothing is written, so the transaction ends without a commit.
    db::Transaction oneMoment(conn);
    if (!oneMoment.ok())
        return oneMoment.status().error();
    // Read in the same transaction as the order, so closeOrder's isAsLoaded check compares against
    // what the window showed.
    db::Result<orders::OrderAsLoaded> asLoaded = orders::readOrderAsLoaded(conn, orderId);
    if (!asLoaded)
        return asLoaded.error();
    // The LEFT JOIN takes the customer's lowest KH_ID card. An order with no card is still read,
    // with KH_SSTC and KH_SKFS null.
    db::Result<std::optional<db::Row>> found = conn.queryOne(
        QStringLiteral("SELECT a.Sal_ID, a.Sal_NO, a.KH_NO, a.Sal_YWY, a.SP, a.TotalNum, a.indexflag, a.Odstate, "
                       "a.receivemoney, b.KH_SSTC, b.KH_SKFS FROM Sales a LEFT JOIN company b ON b.KH_ID = "
                       "(SELECT min(c.KH_ID) FROM company c WHERE c.KH_NO = a.KH_NO) WHERE a.Sal_ID = ?"),
        {orderId});
    if (!found)
        return found.error();
    // A missing order is an empty result, not an error.
    if (!found->has_value())
        return std::optional<OpenOrder>();
    const db::Row& row = **found;
    OpenOrder order;
    order.asLoaded = *asLoaded;
    order.id = row.toInt(u"Sal_ID");
    order.number = row.text(u"Sal_NO");
    order.customerNo = row.text(u"KH_NO");
    // A null state reads as 0, which is open.
    order.state = row.toInt(u"Odstate", 0);
    order.deliveryPerson = row.text(u"Sal_YWY");
    order.customerMethod = row.text(u"KH_SKFS");
    order.commission = storedNumberText(row, u"KH_SSTC");
    order.received = money(row.toDouble(u"receivemoney", 0));
    // Non-ticket customers show 0 tickets. Ticket customers show TotalNum minus SP, so 10 and 4
    // give 6; if either is null, the OpenOrder default stays.
    if (order.customerMethod != kTicketMethod)
        order.tickets = QStringLiteral("0");
    else if (!row.isNull(u"TotalNum") && !row.isNull(u"SP"))
        order.tickets = platform::numText(row.toDouble(u"TotalNum") - row.toDouble(u"SP"));

    // Each line with the first product of its name; a line whose product is
    // gone is not shown (and so is not touched by the closing).
    db::Result<QList<db::Row>> lines = conn.query(
        QStringLiteral("SELECT m.rowid AS line, m.productname, m.price, m.num, m.Hpname, p.product, "
                       "p.description, p.isHP FROM SalesMX m JOIN product p ON p.id = "
                       "(SELECT min(q.id) FROM product q WHERE q.product = m.productname) "
                       "WHERE m.indexflag = ? ORDER BY m.rowid"),
        {row.value(u"indexflag")});
    if (!lines)
        return lines.error();
    for (const db::Row& l : *lines) {
        OpenLine line;
        line.line = l.toInt(u"line");
        line.productname = l.text(u"productname");
        line.product = l.text(u"product");
        line.description = l.text(u"description");
        line.price = storedNumberText(l, u"price");
        line.num = storedNumberText(l, u"num");
        // When Hpname is empty, the line's own product name is the returned kind.
        line.returnedKind = l.text(u"Hpname").isEmpty() ? line.productname : l.text(u"Hpname");
        // Only a product marked returnable brings its empties back.
        line.returnedCount = l.text(u"isHP") == QLatin1String("1") ? line.num : QStringLiteral("0");
        order.lines.append(line);
    }
    return std::optional<OpenOrder>(order);
}

namespace {

// Returns the first column of each row as text, in query order.
db::Result<QStringList> firstColumn(db::Database& conn, const QString& sql)
{
    db::Result<QList<db::Row>> rows = conn.query(sql);
    if (!rows)
        return rows.error();
    QStringList out;
    for (const db::Row& r : *rows)
        out.append(r.text(r.name(0)));
    return out;
}

} // namespace

db::Result<QStringList> staffNames(db::Database& conn)
{
    return firstColumn(conn, QStringLiteral("SELECT XM FROM YWY ORDER BY rowid"));
}

db::Result<QStringList> productNames(db::Database& conn)
{
    return firstColumn(conn, QStringLiteral("SELECT product FROM product ORDER BY id"));
}

QString closeWindowCaption(const OpenOrder& order)
{
    return QStringLiteral("回单(订号号:") + order.number + QStringLiteral("/客户编号:") + order.customerNo
           + QLatin1Char(')');
}

// True only for the monthly, ticket and stored-value methods.
bool receivesNothingAtOnce(const QString& method)
{
    return method == kMonthlyMethod || method == kTicketMethod || method == kStoredValueMethod;
}

// ---- Running totals -----------------------------------------------------

QString returnedEmptiesTotal(const QList<RowText>& rows)
{
    // The first row is always counted. From the second row on, the sum stops at the first row
    // whose num does not parse, and an HpNum that does not parse counts 0. For example, num "2",
    // "", "3" sums only the first row.
    double sum = 0;
    for (int k = 0; k < rows.size(); ++k) {
        if (k > 0 && !number(rows[k].num))
            break;
        sum += number(rows[k].HpNum).value_or(0);
    }
    return platform::numText(sum);
}

namespace {

// Uses the same stop rule on the delivered quantity. A row is skipped when delivered, price or
// refund does not parse. For example, 2 × 100 − 15 gives 185.
double dueOf(const QList<RowText>& rows)
{
    double total = 0;
    for (int k = 0; k < rows.size(); ++k) {
        const std::optional<double> delivered = number(rows[k].Snum);
        if (k > 0 && !delivered)
            break;
        const std::optional<double> price = number(rows[k].Price);
        const std::optional<double> refund = number(rows[k].TC);
        if (delivered && price && refund)
            total += *delivered * *price - *refund;
    }
    return money(total);
}

} // namespace

QString amountDue(const QList<RowText>& rows)
{
    return platform::numText(dueOf(rows));
}

// For example, 185 due with 50 received proposes 135, and 200 received proposes 0. The three
// methods that receive nothing at once always propose 0.
QString proposedAmount(const QString& method, const QList<RowText>& rows, double received)
{
    if (receivesNothingAtOnce(method))
        return QStringLiteral("0");
    return platform::numText(money(std::max(0.0, dueOf(rows) - received)));
}

// ---- Closing one order ---------------------------------------------------

std::optional<QString> closingRefusal(const Closing& c)
{
    // Checks run in order, and the first failure's message is returned. SK and HT must be numbers;
    // sp, SYJ and YTS may be blank.
    if (!number(c.SK))
        return QStringLiteral("金额非法");
    if (!number(c.HT))
        return QStringLiteral("回桶数非法");
    const std::pair<const QString*, const char*> header[] = {
        {&c.sp, "收气票数非法"}, {&c.SYJ, "收瓶押金非法"}, {&c.YTS, "押瓶个数非法"}};
    for (const auto& [text, message] : header) {
        if (!numberOrBlank(*text))
            return QString::fromUtf8(message);
    }
    // Messages name rows from 1, so the third row is reported as row 3.
    for (int i = 0; i < c.rows.size(); ++i) {
        const ClosingRow& r = c.rows[i];
        const QString place = QStringLiteral("第%1行").arg(i + 1);
        // A row settles the line it was opened on, never another product.
        if (platform::trimBlanks(r.product).compare(platform::trimBlanks(r.lineProduct), Qt::CaseInsensitive) != 0)
            return place + QStringLiteral("商品与订单不符，回单不能更改商品");
        if (!number(r.Snum))
            return place + QStringLiteral("实送数非法");
        // A row with no price would leave stock and bill nothing.
        if (!number(r.Price))
            return place + QStringLiteral("单价非法");
        // Returned empties, commission and refund may be left blank.
        const std::pair<const QString*, const char*> boxes[] = {
            {&r.HpNum, "回瓶数非法"}, {&r.SalTC, "提成非法"}, {&r.TC, "退残非法"}};
        for (const auto& [text, message] : boxes) {
            if (!numberOrBlank(*text))
                return place + QString::fromUtf8(message);
        }
    }
    return std::nullopt;
}

ClosingResult closeOrder(db::Database& conn, const Closing& c)
{
    // The checks run before the transaction opens, so a refused close touches nothing.
    if (std::optional<QString> refusal = closingRefusal(c)) {
        ClosingResult r = outcome(ClosingOutcome::Refused);
        r.message = *refusal;
        return r;
    }
    // Each early return below happens before the commit, so none of the close's writes are
    // committed.
    db::Transaction tx(conn);
    if (!tx.ok())
        return failed(tx.status().error());

    // The state is read again inside the transaction: another station may
    // have closed the order since the window opened.
    db::Result<std::optional<db::Row>> found = conn.queryOne(
        QStringLiteral("SELECT Odstate, indexflag, KH_NO, TotalNum, receivemoney, HT, SP, description FROM Sales "
                       "WHERE Sal_ID = ?"),
        {c.orderId});
    if (!found)
        return failed(found.error());
    if (!found->has_value())
        return outcome(ClosingOutcome::NoOrder);
    const db::Row order = **found;
    if (order.toInt(u"Odstate", 0) == 2)
        return outcome(ClosingOutcome::AlreadyClosed);

    // Another station's change since the window opened (a modify, a return,
    // money received) would be written over with the window's figures.
    db::Result<bool> unchanged = orders::isAsLoaded(conn, c.asLoaded);
    if (!unchanged)
        return failed(unchanged.error());
    // The snapshot must also be of this very order.
    if (!*unchanged || c.asLoaded.id != c.orderId)
        return outcome(ClosingOutcome::OrderChanged);

    // Each window row writes the line it was opened on, so that stock moves
    // once per row.
    db::Result<QList<db::Row>> stored = conn.query(
        QStringLiteral("SELECT rowid AS line, productname, num FROM SalesMX WHERE indexflag = ?"),
        {order.value(u"indexflag")});
    if (!stored)
        return failed(stored.error());
    // Each window row must still find its line by rowid, with the same product name and the same
    // quantity text; otherwise the close reports the order as changed.
    QHash<qint64, db::Row> lines;
    for (const db::Row& l : *stored)
        lines.insert(l.toInt(u"line"), l);
    for (const ClosingRow& row : c.rows) {
        const auto line = lines.constFind(row.line);
        if (line == lines.constEnd() || line->text(u"productname") != row.lineProduct
            || storedNumberText(*line, u"num") != row.lineNum)
            return outcome(ClosingOutcome::OrderChanged);
    }

    // Taken before any write, so settleOrder can move stock and customer figures by the difference
    // from what is stored afterwards.
    db::Result<orders::OrderEffect> before = orders::orderEffect(conn, c.orderId, c.pointsRate);
    if (!before)
        return failed(before.error());
    LineTotals totals;
    for (const ClosingRow& row : c.rows) {
        if (db::Status s = closeRow(conn, row, totals); !s)
            return failed(s.error());
    }
    step(u"lines");
    if (db::Status s = writeHeader(conn, order, c, totals); !s)
        return failed(s.error());
    step(u"order");
    // Stock and the customer's figures follow the order as now stored.
    if (db::Result<orders::OrderEffect> moved = orders::settleOrder(conn, c.orderId, c.pointsRate, *before); !moved)
        return failed(moved.error());
    // The deposit is written after settlement, so the order's effect does not include it.
    if (db::Status s = takeDeposit(conn, order.text(u"KH_NO"), c); !s)
        return failed(s.error());
    step(u"customer");
    if (db::Status s = tx.commit(); !s)
        return failed(s.error());
    return outcome(ClosingOutcome::Closed);
}

// ---- Batch closing -------------------------------------------------------

namespace {

// Stop means the order is missing or already closed, which ends the run without an error.
enum class BatchStep { Closed, Stop, Failed };

// received is the money the driver brings back, empties is the order's returnable units, and
// tickets marks an order paid by ticket.
struct BatchOrderResult {
    BatchStep step = BatchStep::Failed;
    double received = 0;
    double empties = 0;
    bool tickets = false;
    db::Error error;
};

// Every ordered unit delivered and every returnable unit's empty back, on
// each line. Returns the order's returnable units.
db::Result<double> closeBatchLines(db::Database& conn, const QVariant& indexflag)
{
    // Treats every line as delivered in full. Hpname becomes the product and SalTc 0, and Hpnum
    // equals num for a returnable product, otherwise 0. For example, 3 returnable units at 50
    // write Hpnum 3 and unitprice 150 and add 3 empties. A null num returns nothing and skips the
    // returnable check.
    db::Result<QList<db::Row>> lines = conn.query(
        QStringLiteral("SELECT rowid AS line, productname, price, num FROM SalesMX WHERE indexflag = ? ORDER BY rowid"),
        {indexflag});
    if (!lines)
        return lines.error();
    double empties = 0;
    for (const db::Row& line : *lines) {
        const QString name = line.text(u"productname");
        double returned = 0;
        if (!line.isNull(u"num")) {
            db::Result<bool> returnable = orders::isReturnable(conn, name);
            if (!returnable)
                return returnable.error();
            if (*returnable)
                returned = line.toDouble(u"num");
        }
        empties += returned;
        db::FieldValues fields = {
            {QStringLiteral("Hpname"), name}, {QStringLiteral("SalTc"), 0}, {QStringLiteral("Hpnum"), returned}};
        if (!line.isNull(u"price") && !line.isNull(u"num"))
            fields.append({QStringLiteral("unitprice"), line.toDouble(u"price") * line.toDouble(u"num")});
        if (db::Status s = db::updateRowsWhole(conn, QStringLiteral("SalesMX"), fields, QStringLiteral("rowid = ?"),
                                               {line.toInt(u"line")});
            !s)
            return s.error();
    }
    return empties;
}

BatchOrderResult closeOneOfBatch(db::Database& conn, qint64 id, double pointsRate)
{
    BatchOrderResult out;
    auto fail = [&out](const db::Error& e) {
        out.step = BatchStep::Failed;
        out.error = e;
        return out;
    };
    // Each batch order has its own transaction, so a failure leaves the orders before it
    // committed.
    db::Transaction tx(conn);
    if (!tx.ok())
        return fail(tx.status().error());
    db::Result<std::optional<db::Row>> found = conn.queryOne(
        QStringLiteral("SELECT Odstate, indexflag, KH_NO, totlemoney, receivemoney, Sal_SKFS FROM Sales "
                       "WHERE Sal_ID = ?"),
        {id});
    if (!found)
        return fail(found.error());
    // A ticked order that is gone ends the run as a closed one does.
    if (!found->has_value() || (**found).toInt(u"Odstate", 0) == 2) {
        out.step = BatchStep::Stop;
        return out;
    }
    const db::Row order = **found;
    // Taken before the writes, as in closeOrder.
    db::Result<orders::OrderEffect> before = orders::orderEffect(conn, id, pointsRate);
    if (!before)
        return fail(before.error());
    db::Result<double> empties = closeBatchLines(conn, order.value(u"indexflag"));
    if (!empties)
        return fail(empties.error());
    step(u"lines");

    // Paid by the customer's method of today; without a card the order
    // keeps the method it was taken with.
    db::Result<std::optional<db::Row>> customer = conn.queryOne(
        QStringLiteral("SELECT KH_SKFS FROM company WHERE KH_NO = ? ORDER BY KH_ID LIMIT 1"), {order.value(u"KH_NO")});
    if (!customer)
        return fail(customer.error());
    // Uses the lowest KH_ID card's method, or the order's stored method when there is no card.
    const QString method = customer->has_value() ? (**customer).text(u"KH_SKFS") : order.text(u"Sal_SKFS");
    const double total = order.toDouble(u"totlemoney", 0);
    const double received = order.toDouble(u"receivemoney", 0);
    const bool paysAtOnce = method != kTicketMethod && method != kMonthlyMethod && method != kSignedMethod
                            && method != kStoredValueMethod;
    // Money taken when the order was entered stays the order's: a method
    // that pays later is charged only the rest, and the driver of one that
    // pays at once brings back only what was still to pay.
    const double brought = paysAtOnce ? std::max(0.0, total - received) : 0.0;
    // No deposit is taken, and the empties returned become HT.
    db::FieldValues header = {
        {QStringLiteral("Odstate"), 2},
        {QStringLiteral("SYJ"), 0},
        {QStringLiteral("Sal_SKFS"), method},
        {QStringLiteral("receivemoney"), received + brought},
        {QStringLiteral("HT"), *empties},
    };
    // A ticket customer also gives up one ticket per empty returned.
    if (method == kTicketMethod)
        header.append({QStringLiteral("SP"), *empties});
    if (db::Status s = db::updateRowsWhole(conn, QStringLiteral("Sales"), header, QStringLiteral("Sal_ID = ?"), {id});
        !s)
        return fail(s.error());
    step(u"order");
    if (db::Result<orders::OrderEffect> moved = orders::settleOrder(conn, id, pointsRate, *before); !moved)
        return fail(moved.error());
    step(u"customer");
    if (db::Status s = tx.commit(); !s)
        return fail(s.error());
    // The totals are filled only once the commit has succeeded.
    out.step = BatchStep::Closed;
    out.received = brought;
    out.empties = *empties;
    out.tickets = method == kTicketMethod;
    return out;
}

} // namespace

// Closes in the order given. For example, with three ids and the second already closed, closed is
// 1, stoppedAtClosedOrder is set, and the third is never touched.
BatchResult closeBatch(db::Database& conn, const QList<qint64>& orders, double pointsRate)
{
    BatchResult result;
    for (const qint64 id : orders) {
        const BatchOrderResult one = closeOneOfBatch(conn, id, pointsRate);
        if (one.step == BatchStep::Stop) {
            result.stoppedAtClosedOrder = true;
            break;
        }
        if (one.step == BatchStep::Failed) {
            result.error = one.error;
            result.failedOrder = id;
            break;
        }
        ++result.closed;
        result.received += one.received;
        result.returnedEmpties += one.empties;
        // Only orders paid by ticket add their empties to the ticket total.
        if (one.tickets)
            result.tickets += one.empties;
    }
    return result;
}

QString batchSummary(const BatchResult& r)
{
    // The totals cover only the orders actually closed.
    return QStringLiteral("批量回单完成，总收款：￥") + platform::numText(r.received) + QStringLiteral("  总回桶：")
           + platform::numText(r.returnedEmpties) + QStringLiteral("  总收票：") + platform::numText(r.tickets);
}

} // namespace delivery
