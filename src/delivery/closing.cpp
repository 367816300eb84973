#include "delivery/closing.h"

#include "db/writer.h"
#include "platform/numtext.h"
#include "platform/textwidth.h"

#include <QHash>

namespace delivery {

namespace {

const QString kTicketMethod = QStringLiteral("气票");
const QString kMonthlyMethod = QStringLiteral("月结");
const QString kSignedMethod = QStringLiteral("签单");
const QString kStoredValueMethod = QStringLiteral("储值");

std::function<void(QStringView)>& stepHook()
{
    static std::function<void(QStringView)> hook;
    return hook;
}

void step(QStringView name)
{
    if (stepHook())
        stepHook()(name);
}

std::optional<double> number(const QString& text)
{
    return platform::parseNumber(text);
}

// A blank box counts as 0; other text must be a number.
std::optional<double> numberOrBlank(const QString& text)
{
    if (text.trimmed().isEmpty())
        return 0.0;
    return number(text);
}

double money(double value)
{
    return platform::roundHalfEven(value, 4);
}

double whole(double value)
{
    return platform::roundHalfEven(value, 0);
}

// A balance moved in place: one with no value stays without one.
void moveBalance(db::FieldValues& fields, const db::Row& row, const char* column, double change)
{
    const QString name = QString::fromLatin1(column);
    if (!row.isNull(name))
        fields.append({name, row.toDouble(name) + change});
}

// The first product whose name, blanks trimmed, is `name` (letter case
// ignored, as the order's lines were matched to their products).
db::Result<std::optional<db::Row>> productNamed(db::Database& conn, const QString& name)
{
    const QString trimmed = platform::trimBlanks(name);
    if (trimmed.isEmpty())
        return std::optional<db::Row>();
    return conn.queryOne(
        QStringLiteral("SELECT id, isHP FROM product WHERE trim(product) = ? COLLATE NOCASE ORDER BY id LIMIT 1"),
        {trimmed});
}

// A stock figure moved in place; no value stays no value.
db::Status moveStock(db::Database& conn, qint64 productId, const char* column, double change)
{
    const QString c = QString::fromLatin1(column);
    db::Result<int> r = conn.exec(QStringLiteral("UPDATE product SET %1 = %1 + ? WHERE id = ?").arg(c),
                                  {change, productId});
    return r.status();
}

struct LineTotals {
    double quantityChange = 0;
    double deliveredAmount = 0;
    double closingAmount = 0;
    double owedChange = 0;
    double delivered = 0;
};

db::Status closeRow(db::Database& conn, const ClosingRow& row, const QString& storedName, LineTotals& totals)
{
    const double ordered = number(row.num).value_or(0);
    if (ordered < 0)
        return {};
    // A row whose product box no longer names its line writes nothing.
    if (platform::trimBlanks(row.product).compare(platform::trimBlanks(storedName), Qt::CaseInsensitive) != 0)
        return {};
    const double delivered = *number(row.Snum);
    const double price = number(row.Price).value_or(0);
    const double returned = *numberOrBlank(row.HpNum);
    const double refund = money(*numberOrBlank(row.TC));

    db::FieldValues fields = {{QStringLiteral("Hpnum"), returned}};
    if (whole(ordered) != whole(delivered)) {
        fields.append({QStringLiteral("unitprice"), price * delivered});
        fields.append({QStringLiteral("num"), delivered});
        totals.quantityChange += delivered - ordered;
    }
    totals.deliveredAmount += price * delivered;
    fields.append({QStringLiteral("Hpname"), row.HP});
    fields.append({QStringLiteral("SalTc"), money(*numberOrBlank(row.SalTC))});
    fields.append({QStringLiteral("Tc"), refund});
    totals.closingAmount += price * delivered - refund;
    totals.delivered += delivered;
    if (db::Status s = db::updateRowsWhole(conn, QStringLiteral("SalesMX"), fields, QStringLiteral("rowid = ?"), {row.line}); !s)
        return s;

    // Nothing delivered on the row moves no stock, whatever empties it shows.
    if (delivered == 0)
        return {};
    db::Result<std::optional<db::Row>> goods = productNamed(conn, row.product);
    if (!goods)
        return goods.error();
    if (goods->has_value()) {
        if (db::Status s = moveStock(conn, (**goods).toInt(u"id"), "kcl", -delivered); !s)
            return s;
    }
    db::Result<std::optional<db::Row>> kind = productNamed(conn, row.HP);
    if (!kind)
        return kind.error();
    if (kind->has_value() && (**kind).text(u"isHP") == QLatin1String("1")) {
        if (db::Status s = moveStock(conn, (**kind).toInt(u"id"), "KPS", returned); !s)
            return s;
        totals.owedChange += whole(delivered) - whole(returned);
    }
    return {};
}

db::Status moveCustomer(db::Database& conn, const QString& customerNo, const Closing& c, const LineTotals& totals)
{
    db::Result<std::optional<db::Row>> found = conn.queryOne(
        QStringLiteral("SELECT KH_ID, KH_QK, KH_WSSP, KH_zhye, KH_QT, KH_YJ, KH_YTSL, KH_ZJE, KH_ZSL FROM company "
                       "WHERE KH_NO = ? ORDER BY KH_ID LIMIT 1"),
        {customerNo});
    if (!found)
        return found.error();
    if (!found->has_value())
        return {};  // no card with the order's number: the order still closes
    const db::Row& customer = **found;
    const double received = money(*number(c.SK));
    const double tickets = *numberOrBlank(c.sp);
    const double depositCylinders = *numberOrBlank(c.YTS);

    db::FieldValues fields;
    if (c.method == kTicketMethod) {
        if (received <= 0)
            moveBalance(fields, customer, "KH_WSSP", -tickets);
    } else if (c.method == kMonthlyMethod || c.method == kSignedMethod) {
        moveBalance(fields, customer, "KH_QK", totals.deliveredAmount - received);
    } else if (c.method == kStoredValueMethod) {
        moveBalance(fields, customer, "KH_zhye", -(totals.deliveredAmount - received));
    } else {
        moveBalance(fields, customer, "KH_QK", totals.closingAmount - received);
    }
    moveBalance(fields, customer, "KH_QT", totals.owedChange - depositCylinders);
    moveBalance(fields, customer, "KH_YJ", *numberOrBlank(c.SYJ));
    moveBalance(fields, customer, "KH_YTSL", depositCylinders);
    moveBalance(fields, customer, "KH_ZJE", received * c.pointsRate);
    moveBalance(fields, customer, "KH_ZSL", totals.delivered);
    if (fields.isEmpty())
        return {};
    return db::updateRowsWhole(conn, QStringLiteral("company"), fields, QStringLiteral("KH_ID = ?"), {customer.toInt(u"KH_ID")});
}

db::Status writeHeader(db::Database& conn, const db::Row& order, const Closing& c, const LineTotals& totals)
{
    // The order's own figures are settled here: one with no value counts
    // as 0, so that nothing received is lost.
    auto figure = [&order](QStringView column) { return order.toDouble(column, 0); };
    QString remark = order.text(u"description");
    if (!c.ZPH.trimmed().isEmpty())
        remark += QStringLiteral("重瓶号:") + c.ZPH;
    if (!c.KPH.trimmed().isEmpty())
        remark += QStringLiteral("-空瓶号:") + c.KPH;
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

void setClosingStepHook(std::function<void(QStringView)> hook)
{
    stepHook() = std::move(hook);
}

// ---- Opening -------------------------------------------------------------

db::Result<std::optional<OpenOrder>> readOrderToClose(db::Database& conn, qint64 orderId)
{
    db::Result<std::optional<db::Row>> found = conn.queryOne(
        QStringLiteral("SELECT a.Sal_ID, a.Sal_NO, a.KH_NO, a.Sal_YWY, a.SP, a.TotalNum, a.indexflag, a.Odstate, "
                       "b.KH_SSTC, b.KH_SKFS FROM Sales a LEFT JOIN company b ON b.KH_ID = "
                       "(SELECT min(c.KH_ID) FROM company c WHERE c.KH_NO = a.KH_NO) WHERE a.Sal_ID = ?"),
        {orderId});
    if (!found)
        return found.error();
    if (!found->has_value())
        return std::optional<OpenOrder>();
    const db::Row& row = **found;
    OpenOrder order;
    order.id = row.toInt(u"Sal_ID");
    order.number = row.text(u"Sal_NO");
    order.customerNo = row.text(u"KH_NO");
    order.state = row.toInt(u"Odstate", 0);
    order.deliveryPerson = row.text(u"Sal_YWY");
    order.customerMethod = row.text(u"KH_SKFS");
    order.commission = storedNumberText(row, u"KH_SSTC");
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
        line.returnedKind = l.text(u"Hpname").isEmpty() ? line.productname : l.text(u"Hpname");
        line.returnedCount = l.text(u"isHP") == QLatin1String("0") ? QStringLiteral("0") : line.num;
        order.lines.append(line);
    }
    return std::optional<OpenOrder>(order);
}

namespace {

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

bool receivesNothingAtOnce(const QString& method)
{
    return method == kMonthlyMethod || method == kTicketMethod || method == kStoredValueMethod;
}

// ---- Running totals -----------------------------------------------------

QString returnedEmptiesTotal(const QList<RowText>& rows)
{
    double sum = 0;
    for (int k = 0; k < rows.size(); ++k) {
        if (k > 0 && !number(rows[k].num))
            break;
        sum += number(rows[k].HpNum).value_or(0);
    }
    return platform::numText(sum);
}

QString amountDue(const QList<RowText>& rows)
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
    return platform::numText(money(total));
}

// ---- Closing one order ---------------------------------------------------

std::optional<QString> closingRefusal(const Closing& c)
{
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
    for (int i = 0; i < c.rows.size(); ++i) {
        const ClosingRow& r = c.rows[i];
        const QString place = QStringLiteral("第%1行").arg(i + 1);
        if (!number(r.Snum))
            return place + QStringLiteral("实送数非法");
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
    if (std::optional<QString> refusal = closingRefusal(c)) {
        ClosingResult r = outcome(ClosingOutcome::Refused);
        r.message = *refusal;
        return r;
    }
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

    // Each window row writes the line it was opened on, so that stock moves
    // once per row; lines changed since then stop the closing.
    db::Result<QList<db::Row>> stored = conn.query(
        QStringLiteral("SELECT rowid AS line, productname, num FROM SalesMX WHERE indexflag = ?"),
        {order.value(u"indexflag")});
    if (!stored)
        return failed(stored.error());
    QHash<qint64, db::Row> lines;
    for (const db::Row& l : *stored)
        lines.insert(l.toInt(u"line"), l);
    for (const ClosingRow& row : c.rows) {
        const auto line = lines.constFind(row.line);
        if (line == lines.constEnd() || line->text(u"productname") != row.lineProduct
            || storedNumberText(*line, u"num") != row.lineNum)
            return outcome(ClosingOutcome::OrderChanged);
    }

    LineTotals totals;
    for (const ClosingRow& row : c.rows) {
        if (db::Status s = closeRow(conn, row, lines.value(row.line).text(u"productname"), totals); !s)
            return failed(s.error());
    }
    step(u"lines");
    if (db::Status s = moveCustomer(conn, order.text(u"KH_NO"), c, totals); !s)
        return failed(s.error());
    step(u"customer");
    if (db::Status s = writeHeader(conn, order, c, totals); !s)
        return failed(s.error());
    step(u"order");
    if (db::Status s = tx.commit(); !s)
        return failed(s.error());
    return outcome(ClosingOutcome::Closed);
}

// ---- Batch closing -------------------------------------------------------

namespace {

enum class BatchStep { Closed, Stop, Failed };

struct BatchOrderResult {
    BatchStep step = BatchStep::Failed;
    double received = 0;
    double empties = 0;
    bool tickets = false;
    db::Error error;
};

db::Result<std::optional<qint64>> productId(db::Database& conn, const QString& name, bool returnableOnly)
{
    // Names compared letter for letter, blanks included.
    db::Result<QVariant> id = conn.scalar(
        QStringLiteral("SELECT id FROM product WHERE product = ? COLLATE BINARY") + (returnableOnly ? QStringLiteral(" AND isHP = '1'") : QString())
            + QStringLiteral(" ORDER BY id LIMIT 1"),
        {name});
    if (!id)
        return id.error();
    return id->isValid() ? std::optional<qint64>(id->toLongLong()) : std::nullopt;
}

// Every ordered unit delivered and every returnable unit's empty back: the
// full stock falls by the ordered quantity, the empties of a returnable
// product rise by it. Returns the order's returnable units.
db::Result<double> closeBatchLines(db::Database& conn, const QVariant& indexflag)
{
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
            const double num = line.toDouble(u"num");
            db::Result<std::optional<qint64>> goods = productId(conn, name, false);
            if (!goods)
                return goods.error();
            if (*goods) {
                if (db::Status s = moveStock(conn, **goods, "kcl", -num); !s)
                    return s.error();
            }
            db::Result<std::optional<qint64>> returnable = productId(conn, name, true);
            if (!returnable)
                return returnable.error();
            if (*returnable) {
                if (db::Status s = moveStock(conn, **returnable, "KPS", num); !s)
                    return s.error();
                returned = num;
            }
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

BatchOrderResult closeOneOfBatch(db::Database& conn, const BatchOrder& ticked, double pointsRate)
{
    BatchOrderResult out;
    auto fail = [&out](const db::Error& e) {
        out.step = BatchStep::Failed;
        out.error = e;
        return out;
    };
    db::Transaction tx(conn);
    if (!tx.ok())
        return fail(tx.status().error());
    db::Result<std::optional<db::Row>> found = conn.queryOne(
        QStringLiteral("SELECT Odstate, indexflag, TotalNum, totlemoney, Sal_SKFS FROM Sales WHERE Sal_ID = ?"),
        {ticked.id});
    if (!found)
        return fail(found.error());
    // A ticked order that is gone ends the run as a closed one does.
    if (!found->has_value() || (**found).toInt(u"Odstate", 0) == 2) {
        out.step = BatchStep::Stop;
        return out;
    }
    const db::Row order = **found;
    db::Result<double> empties = closeBatchLines(conn, order.value(u"indexflag"));
    if (!empties)
        return fail(empties.error());
    step(u"lines");

    const double total = order.toDouble(u"totlemoney", 0);
    db::Result<std::optional<db::Row>> customer = conn.queryOne(
        QStringLiteral("SELECT KH_ID, KH_SKFS, KH_QK, KH_WSSP, KH_QP, KH_zhye, KH_ZJE, KH_ZSL FROM company "
                       "WHERE KH_NO = ? ORDER BY KH_ID LIMIT 1"),
        {ticked.customerNo});
    if (!customer)
        return fail(customer.error());
    // Without a card the order keeps the method it was taken with.
    QString method = order.text(u"Sal_SKFS");
    if (customer->has_value()) {
        const db::Row& c = **customer;
        method = c.text(u"KH_SKFS");
        db::FieldValues fields;
        moveBalance(fields, c, "KH_ZJE", total * pointsRate);
        moveBalance(fields, c, "KH_ZSL", order.toDouble(u"TotalNum", 0));
        if (method == kTicketMethod) {
            moveBalance(fields, c, "KH_WSSP", -*empties);
            moveBalance(fields, c, "KH_QP", -*empties);
        } else if (method == kMonthlyMethod || method == kSignedMethod) {
            moveBalance(fields, c, "KH_QK", total);
        } else if (method == kStoredValueMethod) {
            moveBalance(fields, c, "KH_zhye", -total);
        }
        if (!fields.isEmpty()) {
            if (db::Status s = db::updateRowsWhole(conn, QStringLiteral("company"), fields, QStringLiteral("KH_ID = ?"),
                                      {c.toInt(u"KH_ID")});
                !s)
                return fail(s.error());
        }
    }
    step(u"customer");

    const bool paysAtOnce = method != kTicketMethod && method != kMonthlyMethod && method != kSignedMethod
                            && method != kStoredValueMethod;
    db::FieldValues header = {
        {QStringLiteral("Odstate"), 2},
        {QStringLiteral("SYJ"), 0},
        {QStringLiteral("Sal_SKFS"), method},
        {QStringLiteral("receivemoney"), paysAtOnce ? total : 0.0},
        {QStringLiteral("HT"), *empties},
    };
    if (method == kTicketMethod)
        header.append({QStringLiteral("SP"), *empties});
    if (db::Status s = db::updateRowsWhole(conn, QStringLiteral("Sales"), header, QStringLiteral("Sal_ID = ?"), {ticked.id}); !s)
        return fail(s.error());
    step(u"order");
    if (db::Status s = tx.commit(); !s)
        return fail(s.error());
    out.step = BatchStep::Closed;
    out.received = paysAtOnce ? total : 0;
    out.empties = *empties;
    out.tickets = method == kTicketMethod;
    return out;
}

} // namespace

BatchResult closeBatch(db::Database& conn, const QList<BatchOrder>& orders, double pointsRate)
{
    BatchResult result;
    for (const BatchOrder& ticked : orders) {
        const BatchOrderResult one = closeOneOfBatch(conn, ticked, pointsRate);
        if (one.step == BatchStep::Stop) {
            result.stoppedAtClosedOrder = true;
            break;
        }
        if (one.step == BatchStep::Failed) {
            result.error = one.error;
            result.failedOrder = ticked.id;
            break;
        }
        ++result.closed;
        result.received += one.received;
        result.returnedEmpties += one.empties;
        if (one.tickets)
            result.tickets += one.empties;
    }
    return result;
}

QString batchSummary(const BatchResult& r)
{
    return QStringLiteral("批量回单完成，总收款：￥") + platform::numText(r.received) + QStringLiteral("  总回桶：")
           + platform::numText(r.returnedEmpties) + QStringLiteral("  总收票：") + platform::numText(r.tickets);
}

} // namespace delivery
