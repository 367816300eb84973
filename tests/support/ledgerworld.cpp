/*
 * Drives the application's order, delivery, ticket and purchase functions with seeded random
 * inputs against a test database, checking money as it goes. populate inserts customers, one per
 * payment method, plus products, suppliers and a delivery person. Operations reads them back, and
 * run dispatches one named operation that records any error in failure. m_received holds what each
 * order should have received; it changes only when an operation reports success, and checkMoney
 * compares it with Sales.receivemoney after each run. When a Books is given, close reports
 * deposits taken so the ledger check can account for them.
 */
#include "ledgerworld.h"

#include "db/writer.h"
#include "delivery/closing.h"
#include "delivery/dispatch.h"
#include "delivery/salesreturn.h"
#include "goods/purchases.h"
#include "orders/orderchange.h"
#include "orders/orderdetail.h"
#include "orders/ordersave.h"
#include "platform/numtext.h"
#include "tickets/cashjournal.h"
#include "tickets/topups.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace ledgerworld {

namespace {

// populate gives customer i the method kMethods[i], so each method has exactly one customer.
const QStringList kMethods = {QStringLiteral("现金"), QStringLiteral("月结"), QStringLiteral("气票"),
                              QStringLiteral("签单"), QStringLiteral("微信"), QStringLiteral("支付宝"),
                              QStringLiteral("储值")};
// Paired by index with supplierMethods in populate.
const QStringList kSuppliers = {QStringLiteral("燃气公司"), QStringLiteral("配件厂"), QStringLiteral("友邻站")};
const QString kPerson = QStringLiteral("老王");

QString text(double v)
{
    // Numbers reach the application as text, the way its input boxes would pass them.
    return platform::numText(v);
}

void insert(db::Database& conn, const QString& table, const db::FieldValues& fields)
{
    // Aborts when the insert fails or refuses any field, so populate never goes on with a partial
    // office.
    auto r = db::insertRow(conn, table, fields);
    if (!r || !r->refused.isEmpty())
        qFatal("cannot write the office's %s", qPrintable(table));
}

QList<db::Row> rows(db::Database& conn, const QString& sql, const QVariantList& params = {})
{
    auto r = conn.query(sql, params);
    if (!r)
        qFatal("%s: %s", qPrintable(sql), qPrintable(r.error().message));
    return *r;
}

// Every row of the tables a return writes, for a before-and-after comparison.
QStringList returnTables(db::Database& conn)
{
    // Cells are joined with "|" and NULL written as "<null>", so a NULL and an empty text compare
    // as different.
    QStringList out;
    for (const char* sql : {"SELECT * FROM Sales ORDER BY Sal_ID", "SELECT rowid, * FROM SalesMX ORDER BY rowid",
                            "SELECT * FROM BackStore", "SELECT * FROM BackstoreMX",
                            "SELECT * FROM company ORDER BY KH_ID", "SELECT * FROM product ORDER BY id"}) {
        for (const db::Row& r : rows(conn, QString::fromLatin1(sql))) {
            QStringList cells;
            for (const QVariant& v : r.values())
                cells.append(v.isNull() ? QStringLiteral("<null>") : v.toString());
            out.append(cells.join(u'|'));
        }
    }
    return out;
}

// The methods that pay later: a closing takes no money for them unless the
// operator types some.
bool paysLater(const QString& method)
{
    // 签单 is not counted here; closeBatch adds it on its own.
    return method == QStringLiteral("月结") || method == QStringLiteral("气票") || method == QStringLiteral("储值");
}

bool sameMoney(double a, double b)
{
    // The tolerance scales with b, floored at 1: for b = 200 it is 2e-4.
    return std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(b));
}

} // namespace

void populate(db::Database& conn)
{
    // Customer i gets KH_NO "100i", KH_QK 100 + i and KH_QT 2 + i, so the starting balances differ
    // by customer.
    for (int i = 0; i < kMethods.size(); ++i) {
        insert(conn, QStringLiteral("company"),
               {{QStringLiteral("KH_NO"), QStringLiteral("100%1").arg(i)},
                {QStringLiteral("KH_KH"), QStringLiteral("客户%1").arg(i)},
                {QStringLiteral("KH_DZ"), QStringLiteral("幸福路%1号").arg(i)},
                {QStringLiteral("KH_DH"), QStringLiteral("5550%1").arg(i)},
                {QStringLiteral("KH_SKFS"), kMethods[i]},
                {QStringLiteral("KH_SSTC"), 2},
                {QStringLiteral("KH_QK"), 100 + i},
                {QStringLiteral("KH_zhye"), 500.5},
                {QStringLiteral("KH_WSSP"), 20},
                {QStringLiteral("KH_QP"), 1},
                {QStringLiteral("KH_QT"), 2 + i},
                {QStringLiteral("KH_ZJE"), 10.25},
                {QStringLiteral("KH_ZSL"), 5},
                {QStringLiteral("KH_YJ"), 0},
                {QStringLiteral("KH_YTSL"), 0}});
    }
    // isHP is a QVariant so that one product can store NULL instead of "0" or "1".
    struct Goods {
        const char* name;
        double kcl;
        double kps;
        QVariant isHP;
    };
    const Goods goods[] = {{"15KG液化气", 100, 50, QStringLiteral("1")},
                           {"50KG液化气", 40, 20, QStringLiteral("1")},
                           {"灶具", 10, 0, QStringLiteral("0")},
                           {"减压阀", 30, 0, QVariant()}};
    for (const Goods& g : goods) {
        insert(conn, QStringLiteral("product"),
               {{QStringLiteral("product"), QString::fromUtf8(g.name)},
                {QStringLiteral("description"), QStringLiteral("规格")},
                {QStringLiteral("price"), 100},
                {QStringLiteral("kcl"), g.kcl},
                {QStringLiteral("KPS"), g.kps},
                {QStringLiteral("isHP"), g.isHP}});
    }
    const char* supplierMethods[] = {"月结", "现金", "签单"};
    for (int i = 0; i < kSuppliers.size(); ++i) {
        insert(conn, QStringLiteral("GYS"),
               {{QStringLiteral("GYS_MC"), kSuppliers[i]},
                {QStringLiteral("GYS_FKFS"), QString::fromUtf8(supplierMethods[i])},
                {QStringLiteral("GYS_QT"), 5},
                {QStringLiteral("GYS_WFJE"), 1000},
                {QStringLiteral("GYS_ZJE"), 0},
                {QStringLiteral("GYS_ZSL"), 0}});
    }
    insert(conn, QStringLiteral("YWY"), {{QStringLiteral("XM"), kPerson}});
    // Order numbers of one day, each its own.
    if (!conn.exec(QStringLiteral("UPDATE JSQ SET Today = '2024-03-10', LSH = 0")))
        qFatal("cannot set the order counter");
}

Operations::Operations(db::Database& conn, quint32 seed, double pointsRate, ledgercheck::Books* books)
    : m_conn(conn), m_rng(seed), m_rate(pointsRate), m_books(books)
{
    // KH_ID 1 is left out, so no operation picks it.
    for (const db::Row& c : rows(conn, QStringLiteral("SELECT KH_ID, KH_NO, KH_KH, KH_SKFS FROM company "
                                                      "WHERE KH_ID <> 1 ORDER BY KH_ID")))
        m_customers.append({c.toInt(u"KH_ID"), c.text(u"KH_NO"), c.text(u"KH_KH"), c.text(u"KH_SKFS")});
    for (const db::Row& p : rows(conn, QStringLiteral("SELECT product, isHP FROM product ORDER BY id"))) {
        m_products.append(p.text(u"product"));
        // Returnable names use the same isHP "1" rule as ledgercheck.
        if (p.text(u"isHP") == QLatin1String("1"))
            m_returnable.append(p.text(u"product"));
    }
    // Orders stored before: the money they hold is what was handed over.
    for (const db::Row& o : rows(conn, QStringLiteral("SELECT Sal_ID, receivemoney FROM Sales")))
        m_received.insert(o.toInt(u"Sal_ID"), o.toDouble(u"receivemoney", 0));
}

QStringList Operations::names()
{
    // Each name must match an entry in run's table, or run aborts.
    return {QStringLiteral("save"),     QStringLiteral("modify"),   QStringLiteral("dispatch"),
            QStringLiteral("close"),    QStringLiteral("batch"),    QStringLiteral("return"),
            QStringLiteral("redate"),   QStringLiteral("delete"),   QStringLiteral("topup"),
            QStringLiteral("correct"),  QStringLiteral("untopup"),  QStringLiteral("journal"),
            QStringLiteral("purchase")};
}

QDateTime Operations::now()
{
    // A fixed clock, so saves, purchases and deletes behave the same on every run with one seed.
    return QDateTime(QDate(2024, 3, 10), QTime(9, 30));
}

QString Operations::runAny()
{
    // Orders are taken and closed more often than anything else.
    static const QStringList weighted = names() + QStringList{QStringLiteral("save"), QStringLiteral("save"),
                                                               QStringLiteral("close"), QStringLiteral("modify")};
    return run(pick(weighted));
}

QString Operations::run(const QString& name)
{
    using Op = QString (Operations::*)();
    static const QList<QPair<QString, Op>> ops = {
        {QStringLiteral("save"), &Operations::saveOrder},       {QStringLiteral("modify"), &Operations::modify},
        {QStringLiteral("dispatch"), &Operations::dispatch},    {QStringLiteral("close"), &Operations::close},
        {QStringLiteral("batch"), &Operations::closeBatch},     {QStringLiteral("return"), &Operations::salesReturn},
        {QStringLiteral("redate"), &Operations::redate},        {QStringLiteral("delete"), &Operations::remove},
        {QStringLiteral("topup"), &Operations::topUp},          {QStringLiteral("correct"), &Operations::correctTopUp},
        {QStringLiteral("untopup"), &Operations::removeTopUp},  {QStringLiteral("journal"), &Operations::cashEntry},
        {QStringLiteral("purchase"), &Operations::purchase},
    };
    // Operations are called through member pointers. run never clears failure, so once it is set,
    // no later run calls checkMoney.
    for (const auto& [opName, op] : ops) {
        if (opName != name)
            continue;
        const QString done = name + QLatin1Char(' ') + (this->*op)();
        if (failure.isEmpty())
            checkMoney();
        return done;
    }
    qFatal("no operation %s", qPrintable(name));
}

void Operations::checkMoney()
{
    // Stops at the first mismatch. A Sales row missing from m_received means an order appeared
    // without a reported save; a NULL receivemoney reads as 0.
    for (const db::Row& o : rows(m_conn, QStringLiteral("SELECT Sal_ID, receivemoney FROM Sales ORDER BY Sal_ID"))) {
        const qint64 id = o.toInt(u"Sal_ID");
        const auto handed = m_received.constFind(id);
        if (handed == m_received.constEnd()) {
            failure = QStringLiteral("order %1 was never taken").arg(id);
            return;
        }
        const double stored = o.toDouble(u"receivemoney", 0);
        if (!sameMoney(stored, *handed)) {
            failure = QStringLiteral("order %1: %2 received stored, %3 handed over").arg(id).arg(stored).arg(*handed);
            return;
        }
    }
}

QString Operations::orderDate()
{
    // The day runs from 01 to 09 and the hour from 08 to 17, zero-padded: below(9) = 3 and
    // below(10) = 0 give day 04 at 08:15.
    return QStringLiteral("2024-03-0%1 %2:15:00").arg(1 + below(9)).arg(8 + below(10), 2, 10, QLatin1Char('0'));
}

qint64 Operations::anyOrder(bool openOnly)
{
    // COALESCE makes a NULL Odstate count as open. 0 means no order was found, and every caller
    // returns "nothing" on it.
    const QList<db::Row> found = rows(
        m_conn, openOnly ? QStringLiteral("SELECT Sal_ID FROM Sales WHERE COALESCE(Odstate, 0) <> 2 ORDER BY Sal_ID")
                         : QStringLiteral("SELECT Sal_ID FROM Sales ORDER BY Sal_ID"));
    return found.isEmpty() ? 0 : found.at(below(int(found.size()))).toInt(u"Sal_ID");
}

// An exact, case-sensitive match; the pointer refers into m_customers and stays valid only while
// that list is unchanged.
const Customer* Operations::customerNumbered(const QString& no) const
{
    for (const Customer& c : m_customers) {
        if (c.no == no)
            return &c;
    }
    return nullptr;
}

QString Operations::saveOrder()
{
    const Customer& c = pick(m_customers);
    orders::NewOrder o;
    o.customerName = c.name;
    o.customerNumber = c.no;
    o.previewNumber = QStringLiteral("SH240310-0000");
    o.date = orderDate();
    o.deliveryPerson = kPerson;
    o.address = QStringLiteral("幸福路");
    o.printOption = pick(QStringList{QStringLiteral("宽行打印"), QStringLiteral("窄行打印"), QStringLiteral("不打印")});
    double total = 0;
    const int lines = 1 + below(3);
    // Lines of 110 × 2 and 12.5 × 1 make a total of 232.5; the received choice is then 0, 232.5 or
    // 116.
    for (int i = 0; i < lines; ++i) {
        const double price = pick(QList<double>{100, 110, 12.5, 60, 35.5});
        const double num = 1 + below(3);
        o.lines.append({pick(m_products), QString(), text(price), text(num), text(price * num)});
        total += price * num;
    }
    // An empty trailing line, like the blank row an entry grid keeps at its end.
    o.lines.append(orders::OrderLine());
    o.total = text(total);
    o.received = text(pick(QList<double>{0, total, std::floor(total / 2)}));
    // The last member is the random-number source, giving 10000 to 99999.
    orders::SaveContext ctx{QStringLiteral("system"), m_rate, now(), [this] { return 10000 + below(90000); }};
    const orders::SavedOrder saved = orders::saveNewOrder(m_conn, o, ctx);
    if (saved.outcome == orders::SaveOutcome::Failed)
        failure = saved.error.message;
    // Only a saved order is recorded, so a row written by any other outcome fails checkMoney as
    // never taken.
    if (saved.outcome == orders::SaveOutcome::Saved)
        m_received.insert(saved.id, o.received.toDouble());
    return QStringLiteral("%1 for %2: %3").arg(saved.id).arg(c.no).arg(int(saved.outcome));
}

orders::ModifiedOrder modifyAsLoaded(const orders::OrderDetail& d, qint64 orderId)
{
    // Every loaded field is copied, asLoaded included, and passed on to modifyOrder with the
    // edited order.
    orders::ModifiedOrder o;
    o.orderId = orderId;
    o.customerName = d.customerName;
    o.customerId = d.customerId;
    o.number = d.number;
    o.date = d.date;
    o.total = d.total;
    o.received = d.received;
    o.remark = d.remark;
    o.returned = d.returned;
    o.tickets = d.tickets;
    o.deliveryPerson = d.deliveryPerson;
    o.safetyCheck = d.safetyCheck;
    o.lines = d.lines;
    o.asLoaded = d.asLoaded;
    return o;
}

delivery::SalesReturn returnAsLoaded(const delivery::ReturnOrder& order, const QStringList& back, double pointsRate)
{
    delivery::SalesReturn r;
    r.orderId = order.id;
    r.orderNumber = order.number;
    r.customerId = order.customerId;
    r.asLoaded = order.asLoaded;
    r.pointsRate = pointsRate;
    QList<QPair<QString, QString>> amounts;
    for (int i = 0; i < order.lines.size(); ++i) {
        const delivery::ReturnLine& l = order.lines.at(i);
        // Line i returns back[i], and any line beyond the list returns "0"; amounts and the total
        // come from delivery::returnAmounts instead of being worked out here.
        const QString quantity = back.value(i, QStringLiteral("0"));
        amounts.append({l.price, quantity});
        r.rows.append({l.line, l.product, l.description, l.price, quantity, QString()});
    }
    const delivery::ReturnAmounts computed = delivery::returnAmounts(amounts);
    for (int i = 0; i < r.rows.size(); ++i)
        r.rows[i].amount = computed.amounts.value(i);
    r.total = computed.total;
    return r;
}

QString Operations::modify()
{
    const qint64 id = anyOrder(false);
    if (!id)
        return QStringLiteral("nothing");
    const db::Result<orders::OrderDetail> d = orders::loadOrderDetail(m_conn, id);
    if (!d || !d->found) {
        failure = QStringLiteral("order %1 not loaded").arg(id);
        return failure;
    }
    orders::ModifiedOrder o = modifyAsLoaded(*d, id);
    QString what;
    // Six equally likely edits; case 3 zeroes the price and quantity of a line instead of removing
    // it, and does so only when more than one line exists.
    switch (below(6)) {
    case 0:
        if (!o.lines.isEmpty()) {
            o.lines[below(int(o.lines.size()))].num = text(1 + below(3));
            what = QStringLiteral("quantity");
        }
        break;
    case 1:
        if (!o.lines.isEmpty()) {
            o.lines[below(int(o.lines.size()))].price = text(pick(QList<double>{90, 120, 12.5}));
            what = QStringLiteral("price");
        }
        break;
    case 2: {
        orders::DetailLine added;
        added.product = pick(m_products);
        added.price = QStringLiteral("60");
        added.num = text(1 + below(2));
        added.Hpnum = QStringLiteral("0");
        o.lines.append(added);
        what = QStringLiteral("a line more");
        break;
    }
    case 3:
        if (o.lines.size() > 1) {
            orders::DetailLine& dropped = o.lines[below(int(o.lines.size()))];
            dropped.price = QStringLiteral("0");
            dropped.num = QStringLiteral("0");
            what = QStringLiteral("a line less");
        }
        break;
    case 4: {
        const Customer& other = pick(m_customers);
        o.customerId = QString::number(other.id);
        o.customerName = other.name;
        what = QStringLiteral("to ") + other.no;
        break;
    }
    default:
        // Empties of the returnable lines back and a ticket: the order closes.
        for (orders::DetailLine& l : o.lines)
            l.Hpnum = m_returnable.contains(l.product) ? l.num : QStringLiteral("0");
        o.returned.clear();
        o.tickets = text(below(3));
        what = QStringLiteral("closed");
        break;
    }
    double total = 0;
    for (orders::DetailLine& l : o.lines) {
        // The amount is price times quantity less TC: 60 × 2 − 5 gives 115.
        const double amount = l.price.toDouble() * l.num.toDouble() - l.TC.toDouble();
        l.amount = text(amount);
        total += amount;
    }
    o.total = text(total);
    // One time in three the received amount is retyped as 0, the full total or a third of it
    // floored.
    if (below(3) == 0)
        o.received = text(pick(QList<double>{0, total, std::floor(total / 3)}));
    // Only an empty returned box is recomputed from the lines; a typed value is kept.
    if (o.returned.isNull() || o.returned.isEmpty())
        o.returned = orders::returnedEmpties(o.lines);
    // A blank trailing line whose last two fields are "0".
    o.lines.append({QString(), QString(), QString(), QString(), QString(), QString(), QStringLiteral("0"),
                    QStringLiteral("0")});
    const orders::ChangeResult r = orders::modifyOrder(m_conn, o, m_rate);
    if (r.outcome == orders::ChangeOutcome::Failed)
        failure = r.error.message;
    // The received box shows what the order holds; what it says is kept.
    if (r.outcome == orders::ChangeOutcome::Done)
        m_received[id] = platform::parseNumber(o.received).value_or(0);
    return QStringLiteral("%1 (%2): %3").arg(id).arg(what).arg(int(r.outcome));
}

QString Operations::dispatch()
{
    const qint64 id = anyOrder(false);
    if (!id)
        return QStringLiteral("nothing");
    // Any order, open or closed; only a failure is recorded.
    const delivery::DispatchResult r = delivery::dispatchOrder(m_conn, id, kPerson, QStringLiteral("快"));
    if (r.outcome == delivery::DispatchOutcome::Failed)
        failure = r.error.message;
    return QStringLiteral("%1: %2").arg(id).arg(int(r.outcome));
}

QString Operations::close()
{
    const qint64 id = anyOrder(true);
    if (!id)
        return QStringLiteral("nothing");
    const auto read = delivery::readOrderToClose(m_conn, id);
    if (!read || !read->has_value()) {
        failure = QStringLiteral("order %1 not read").arg(id);
        return failure;
    }
    const delivery::OpenOrder& order = **read;
    delivery::Closing c;
    c.orderId = id;
    c.asLoaded = order.asLoaded;
    // One closing in five uses a random method instead of the customer's own.
    c.method = below(5) == 0 ? pick(kMethods) : order.customerMethod;
    c.deliveryPerson = kPerson;
    c.pointsRate = m_rate;
    double due = 0;
    double back = 0;
    double delivered = 0;
    for (const delivery::OpenLine& l : order.lines) {
        const double ordered = l.num.toDouble();
        // Mostly as ordered, sometimes one less, never below 0, and sometimes one more.
        const double sent = pick(QList<double>{ordered, ordered, ordered, std::max(0.0, ordered - 1), ordered + 1});
        const QString kind = below(4) == 0 && !m_returnable.isEmpty() ? pick(m_returnable) : l.returnedKind;
        // Empties come back only for a returnable kind, from 0 up to the quantity sent.
        const double empties = m_returnable.contains(kind) ? below(int(sent) + 1) : 0;
        const double refund = pick(QList<double>{0, 0, 0, 5, 0.5});
        c.rows.append({l.line, l.productname, l.num, l.product, l.num, text(sent), l.price, kind, text(empties),
                       QStringLiteral("2"), text(refund)});
        // A line of price 100 with 2 sent and a refund of 5 adds 195 to due.
        due += l.price.toDouble() * sent - refund;
        back += empties;
        delivered += sent;
    }
    c.HT = text(back);
    // Half the time the operator takes the amount the window proposes:
    // nothing for a method that pays later, else what is still to collect
    // after the money taken with the order.
    const double handed = m_received.value(id);
    double taken = 0;
    if (below(2) == 0) {
        QList<delivery::RowText> boxes;
        for (const delivery::ClosingRow& row : c.rows)
            boxes.append({row.num, row.Snum, row.Price, row.HpNum, row.TC});
        c.SK = delivery::proposedAmount(c.method, boxes, order.received);
        // With 195 due and 100 already handed over, 95 is taken; a method that pays later takes 0.
        taken = paysLater(c.method) ? 0 : std::max(0.0, due - handed);
    } else {
        taken = pick(QList<double>{0, due, std::floor(due / 2)});
        c.SK = text(taken);
    }
    // Tickets are drawn only for 气票, from 0 to one more than was delivered.
    c.sp = c.method == QStringLiteral("气票") ? text(below(int(delivered) + 2)) : QStringLiteral("0");
    c.SYJ = text(pick(QList<double>{0, 0, 50}));
    // Deposits are drawn only when m_deposits is set, one closing in three.
    const int deposit = m_deposits ? pick(QList<int>{0, 0, 1}) : 0;
    c.YTS = text(deposit);
    const delivery::ClosingResult r = delivery::closeOrder(m_conn, c);
    if (r.outcome == delivery::ClosingOutcome::Failed)
        failure = r.error.message;
    if (r.outcome == delivery::ClosingOutcome::Closed)
        m_received[id] = handed + taken;
    // The deposit reaches the books only for a closed order whose KH_NO matches a listed customer.
    if (r.outcome == delivery::ClosingOutcome::Closed && deposit && m_books) {
        if (const Customer* customer = customerNumbered(order.customerNo))
            m_books->depositTaken(customer->id, deposit);
    }
    return QStringLiteral("%1 by %2: %3 %4").arg(id).arg(c.method).arg(int(r.outcome)).arg(r.message);
}

QString Operations::closeBatch()
{
    QList<qint64> ids;
    // Repeated picks and the 0 that means no open order are dropped, so ids can be shorter than
    // three or empty.
    for (int i = 1 + below(3); i > 0; --i) {
        if (const qint64 id = anyOrder(true); id && !ids.contains(id))
            ids.append(id);
    }
    // Each order is paid by its customer's method: one that pays at once
    // ends with its whole total received, the driver bringing back what
    // was still to pay; one that pays later keeps what was handed over.
    QList<double> after;
    QList<double> brought;
    for (const qint64 id : ids) {
        const QList<db::Row> found =
            rows(m_conn, QStringLiteral("SELECT KH_NO, totlemoney, Sal_SKFS FROM Sales WHERE Sal_ID = ?"), {id});
        const Customer* customer = customerNumbered(found.at(0).text(u"KH_NO"));
        const QString method = customer ? customer->method : found.at(0).text(u"Sal_SKFS");
        const double handed = m_received.value(id);
        const double total = found.at(0).toDouble(u"totlemoney", 0);
        const bool later = paysLater(method) || method == QStringLiteral("签单");
        // A method that pays at once ends at the larger of handed and total: 300 due with 100
        // handed gives 300 after and 200 brought back.
        after.append(later ? handed : std::max(handed, total));
        brought.append(after.last() - handed);
    }
    const delivery::BatchResult r = delivery::closeBatch(m_conn, ids, m_rate);
    if (r.error)
        failure = r.error->message;
    double summary = 0;
    // The first r.closed ids are taken as the ones closed, and only they update m_received and the
    // expected summary.
    for (int i = 0; i < r.closed; ++i) {
        m_received[ids[i]] = after[i];
        summary += brought[i];
    }
    if (failure.isEmpty() && !sameMoney(r.received, summary))
        failure = QStringLiteral("the summary counts %1 brought back, not %2").arg(r.received).arg(summary);
    return QStringLiteral("%1 orders: %2 closed").arg(ids.size()).arg(r.closed);
}

QString Operations::salesReturn()
{
    const qint64 id = anyOrder(true);
    if (!id)
        return QStringLiteral("nothing");
    const QString number =
        m_conn.scalar(QStringLiteral("SELECT Sal_NO FROM Sales WHERE Sal_ID = ?"), {id}).valueOr({}).toString();
    const auto found = delivery::lookupReturnOrder(m_conn, number);
    if (!found) {
        failure = found.error().message;
        return failure;
    }
    if (found->outcome != delivery::LookupOutcome::Found || found->order.id != id)
        return QStringLiteral("%1 not found by its number").arg(id);
    QStringList back;
    for (const delivery::ReturnLine& l : found->order.lines)
        back.append(text(below(int(l.num.toDouble()) + 1)));
    // Now and then a quantity that must not get through: no whole unit, no
    // number, or more than the line holds.
    int bad = -1;
    bool tooMany = false;
    // One return in four gets a bad row, and one of five of those asks for one more than the line
    // holds.
    if (!back.isEmpty() && below(4) == 0) {
        bad = below(int(back.size()));
        tooMany = below(5) == 0;
        back[bad] = tooMany ? text(found->order.lines.at(bad).num.toDouble() + 1)
                            : pick(QStringList{QStringLiteral("0.4"), QStringLiteral("-1"), QStringLiteral("2.5"),
                                               QStringLiteral("x")});
    }
    delivery::SalesReturn r = returnAsLoaded(found->order, back, m_rate);
    r.time = QStringLiteral("2024-03-10 09:00:00");
    r.remark = QStringLiteral("漏气");
    // Tables are captured only when a refusal is expected, because that is the only case compared
    // afterwards.
    const QStringList before = bad >= 0 ? returnTables(m_conn) : QStringList();
    const delivery::ReturnResult result = delivery::saveReturn(m_conn, r);
    if (result.outcome == delivery::ReturnOutcome::Failed)
        failure = result.error.message;
    if (bad >= 0 && failure.isEmpty()) {
        // Too many must end in anything but Saved; any other bad text must give BadQuantity naming
        // the 1-based row.
        const bool refused = tooMany ? result.outcome != delivery::ReturnOutcome::Saved
                                     : result.outcome == delivery::ReturnOutcome::BadQuantity && result.row == bad + 1;
        if (!refused || returnTables(m_conn) != before)
            failure = QStringLiteral("the return of %1 on row %2 was not refused with nothing written")
                          .arg(r.rows[bad].num)
                          .arg(bad + 1);
    }
    return QStringLiteral("%1 of %2: %3").arg(r.total).arg(id).arg(int(result.outcome));
}

QString Operations::redate()
{
    const qint64 id = anyOrder(false);
    if (!id)
        return QStringLiteral("nothing");
    // The new date is random, and may equal the old one.
    const orders::ChangeResult r = orders::changeOrderDate(m_conn, id, orderDate(), m_rate);
    if (r.outcome == orders::ChangeOutcome::Failed)
        failure = r.error.message;
    return QStringLiteral("%1: %2").arg(id).arg(int(r.outcome));
}

QString Operations::remove()
{
    const qint64 id = anyOrder(false);
    if (!id)
        return QStringLiteral("nothing");
    // The order is read as loaded and passed to deleteOrder with the fixed clock. m_received keeps
    // its entry, and checkMoney, which walks Sales, ignores it.
    const db::Result<orders::OrderAsLoaded> shown = orders::readOrderAsLoaded(m_conn, id);
    if (!shown) {
        failure = shown.error().message;
        return failure;
    }
    const orders::ChangeResult r = orders::deleteOrder(m_conn, *shown, now(), m_rate);
    if (r.outcome == orders::ChangeOutcome::Failed)
        failure = r.error.message;
    return QStringLiteral("%1: %2").arg(id).arg(int(r.outcome));
}

namespace {

tickets::TopUpTexts topUpFor(const Customer& c, const std::function<int(int)>& below)
{
    // Buying 4 at 7.5 gives an amount of 30, received as 30, 0 or 15; total adds the free tickets
    // to those bought.
    const double bought = 1 + below(10);
    const double free = below(3);
    const double price = below(2) ? 5 : 7.5;
    const double amount = bought * price;
    tickets::TopUpTexts t;
    t.customerName = c.name;
    t.customerNo = c.no;
    t.customerId = QString::number(c.id);
    t.product = QStringLiteral("15KG液化气");
    t.total = text(bought + free);
    t.bought = text(bought);
    t.free = text(free);
    t.price = text(price);
    t.amount = text(amount);
    t.received = text(QList<double>{amount, 0, std::floor(amount / 2)}.at(below(3)));
    t.firstTicket = QStringLiteral("1");
    t.lastTicket = QStringLiteral("10");
    t.operatorName = QStringLiteral("system");
    return t;
}

} // namespace

tickets::TopUpTexts Operations::topUpTexts()
{
    // populate gives exactly one customer the 气票 method.
    QList<Customer> ticketCustomers;
    for (const Customer& c : m_customers) {
        if (c.method == QStringLiteral("气票"))
            ticketCustomers.append(c);
    }
    // below goes in as a function because topUpFor lives outside the class.
    return topUpFor(pick(ticketCustomers), [this](int n) { return below(n); });
}

QString Operations::topUp()
{
    const tickets::Outcome r = tickets::saveTopUp(m_conn, topUpTexts(), QDate(2024, 3, 10));
    if (r.kind == tickets::Outcome::Failed)
        failure = r.error.message;
    return QString::number(int(r.kind));
}

QString Operations::correctTopUp()
{
    const QList<db::Row> ids = rows(m_conn, QStringLiteral("SELECT ID FROM charge ORDER BY ID"));
    if (ids.isEmpty())
        return QStringLiteral("nothing");
    // A random existing top-up receives fresh texts for a new customer and amounts.
    const qint64 id = pick(ids).toInt(u"ID");
    const tickets::Outcome r = tickets::saveCorrection(m_conn, id, topUpTexts());
    if (r.kind == tickets::Outcome::Failed)
        failure = r.error.message;
    return QStringLiteral("%1: %2").arg(id).arg(int(r.kind));
}

QString Operations::removeTopUp()
{
    const QList<db::Row> ids = rows(m_conn, QStringLiteral("SELECT ID FROM charge ORDER BY ID"));
    if (ids.isEmpty())
        return QStringLiteral("nothing");
    const qint64 id = pick(ids).toInt(u"ID");
    const tickets::Outcome r = tickets::deleteTopUp(m_conn, id);
    if (r.kind == tickets::Outcome::Failed)
        failure = r.error.message;
    return QStringLiteral("%1: %2").arg(id).arg(int(r.kind));
}

QString Operations::cashEntry()
{
    const Customer& c = pick(m_customers);
    tickets::CashEntry e;
    e.customerNo = c.no;
    e.date = QStringLiteral("2024-03-10");
    // An empty item is also drawn, beside every item cashItems lists.
    e.item = pick(tickets::cashItems() + QStringList{QString()});
    e.amount = pick(QStringList{QStringLiteral("0"), QStringLiteral("50"), QStringLiteral("12.5")});
    // The product is blank, the first returnable product, or 灶具, whose isHP is "0".
    e.product = pick(QStringList{QString(), m_returnable.value(0), QStringLiteral("灶具")});
    e.count = text(below(3));
    e.operatorName = QStringLiteral("system");
    const tickets::Outcome r = tickets::saveCashEntry(m_conn, e, QDate(2024, 3, 10));
    if (r.kind == tickets::Outcome::Failed)
        failure = r.error.message;
    return QStringLiteral("%1 %2 for %3: %4").arg(e.item, e.amount, c.no).arg(int(r.kind));
}

QString Operations::purchase()
{
    goods::Purchase p;
    p.number = QStringLiteral("JH2431093000");
    p.supplier = pick(kSuppliers);
    p.date = QStringLiteral("2024-03-10");
    double total = 0;
    double returned = 0;
    for (int i = 1 + below(2); i > 0; --i) {
        const double price = pick(QList<double>{80, 50.5});
        const double num = 1 + below(5);
        // From 0 up to the line's quantity comes back.
        const double back = below(int(num) + 1);
        p.lines.append({pick(m_products), QString(), text(price), text(num), text(price * num), text(back)});
        total += price * num;
        returned += back;
    }
    p.lines.append(goods::PurchaseLine());
    p.total = text(total);
    p.paid = text(pick(QList<double>{0, total, 100}));
    // Half the time the returned box matches the lines, and half the time it is one more.
    p.returned = text(below(2) ? returned : returned + 1);
    const goods::PurchaseResult r = goods::savePurchase(m_conn, p, now(), [this] { return 10000 + below(90000); });
    if (r.outcome == goods::PurchaseOutcome::Failed)
        failure = r.error.message;
    return QStringLiteral("from %1: %2").arg(p.supplier).arg(int(r.outcome));
}

} // namespace ledgerworld
