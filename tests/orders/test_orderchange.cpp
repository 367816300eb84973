// Changing a saved order on a work set: loading it with every stored line,
// the modify with its refusals, stock and balance moves by state and payment
// method, a change of customer, the delete with its 30 days, and the date
// change.
#include "orders/orderchange.h"
#include "ledgerworld.h"
#include "orders/orderdetail.h"
#include "orderstest.h"

#include <QtTest>

// The fixtures name only what a case needs; the rest keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using namespace orders;
using Order = orderstest::Program::Order;
using Line = orderstest::Program::Line;

namespace {

// The returnable product of the cases. init stores it at a price of 120 with stock 10 and 10
// through addProduct.
const QString kGas = QStringLiteral("15KG液化气");
// A product with isHP '0', seeded in init with 5 in kcl and 0 in KPS. Selling it moves only kcl.
const QString kStove = QStringLiteral("灶具");

// Points per yuan: every change moves the points by money times the rate.
constexpr double kRate = 2;

// The figures a change moves, in this order.
const QString kFigures = QStringLiteral("KH_QK, KH_QT, KH_WSSP, KH_QP, KH_zhye, KH_ZJE, KH_ZSL");

// Subtracts element by element, with a missing entry of before read as 0. For example, {70, 3}
// minus {50, 2} gives {20, 1}.
QList<double> minus(const QList<double>& after, const QList<double>& before)
{
    QList<double> out;
    for (int i = 0; i < after.size(); ++i)
        out.append(after[i] - before.value(i));
    return out;
}

// What the window holds after loading the order: its lines and the empty
// line under them.
ModifiedOrder asLoaded(const OrderDetail& d, qint64 id)
{
    // When the stored order has no returned count, the box is filled from the lines' empties, as
    // the window would show it.
    ModifiedOrder o = ledgerworld::modifyAsLoaded(d, id);
    if (o.returned.isNull())
        o.returned = returnedEmpties(d.lines);
    // The trailing line has blank product, price and quantity boxes and "0" in its last two
    // fields. A blank quantity ends the lines the save reads.
    o.lines.append({QString(), QString(), QString(), QString(), QString(), QString(), QStringLiteral("0"),
                    QStringLiteral("0")});
    return o;
}

} // namespace

// One Program serves every case. Each case starts from the gas and stove products and customer
// 00012 paying cash, with its balances raised so decreases show.
class TestOrderChange : public QObject {
    Q_OBJECT

    orderstest::Program m_p;

    // The update gives 50 in KH_QK, 2 in KH_QT and 200 in KH_zhye, so a delete or correction can
    // lower them without reaching zero.
    void addCustomer(const QString& number, const QString& method)
    {
        m_p.addCustomer({number, QStringLiteral("客户") + number, QStringLiteral("幸福路12号"), method, QString(),
                         QVariant(), QString()});
        m_p.exec(QStringLiteral("UPDATE company SET KH_QK = 50, KH_QT = 2, KH_zhye = 200 WHERE KH_NO = ?"), {number});
    }

    // Returns one number per column of kFigures, in that order. An unknown customer gives an empty
    // Row and so an empty list.
    QList<double> figures(const QString& customer)
    {
        const db::Row row = m_p.row(QStringLiteral("SELECT %1 FROM company WHERE KH_NO = ?").arg(kFigures), {customer});
        QList<double> out;
        for (int i = 0; i < row.size(); ++i)
            out.append(row.value(i).toDouble());
        return out;
    }

    QList<double> stock(const QString& product)
    {
        const db::Row row = m_p.row(QStringLiteral("SELECT kcl, KPS FROM product WHERE product = ?"), {product});
        return {row.toDouble(u"kcl"), row.toDouble(u"KPS")};
    }

    // Nulls are written as "null" so they differ from empty text. Rows come in rowid order, so a
    // rewritten line compares in the place it now holds.
    QStringList lineRows(const QString& flag)
    {
        QStringList out;
        db::Result<QList<db::Row>> rows = m_p.db->query(
            QStringLiteral("SELECT productname, description, KH_NO, price, num, unitprice, Hpnum, SalTc, Tc, Hpname, "
                           "SMX_BZ, Sal_DATE FROM SalesMX WHERE indexflag = ? ORDER BY rowid"),
            {flag});
        for (const db::Row& row : *rows) {
            QStringList cells;
            for (const QVariant& v : row.values())
                cells.append(v.isNull() ? QStringLiteral("null") : v.toString());
            out.append(cells.join(QLatin1Char('|')));
        }
        return out;
    }

    // An order that is not found gives a default ModifiedOrder after a warning, so the save that
    // follows shows the failure.
    ModifiedOrder loaded(qint64 id)
    {
        db::Result<OrderDetail> d = loadOrderDetail(*m_p.db, id);
        if (!d || !d->found) {
            qWarning("order %lld not loaded", id);
            return {};
        }
        return asLoaded(*d, id);
    }

    // The order as a window would load it now.
    OrderAsLoaded shown(qint64 id)
    {
        db::Result<OrderAsLoaded> read = readOrderAsLoaded(*m_p.db, id);
        if (!read)
            qWarning("order %lld not read: %s", id, qPrintable(read.error().message));
        return read ? *read : OrderAsLoaded();
    }

    // A closed cash order of two returnable cylinders at 50 with both
    // empties back, 60 of the 100 paid.
    qint64 closedOrder(const QString& customer = QStringLiteral("00012"), int state = 2, double empties = 2,
                       const QString& method = QStringLiteral("现金"))
    {
        return m_p.addOrder({.customer = customer,
                             .date = QStringLiteral("2024-03-01 10:00:00"),
                             .total = 100,
                             .received = 60,
                             .quantity = 2,
                             .returned = empties,
                             .state = state,
                             .flag = QStringLiteral("F1"),
                             .method = method},
                            {{.product = kGas, .price = 50, .num = 2, .Hpnum = empties}});
    }

private slots:
    // The folder and its data set are made once. init and cleanup reset them around each case.
    void initTestCase() { m_p.create(); }
    void cleanupTestCase() { m_p.destroy(); }
    void init()
    {
        m_p.start();
        m_p.addProduct(kGas, QStringLiteral("YSP-35.5"), 120);
        m_p.exec(QStringLiteral("INSERT INTO product (product, description, price, kcl, KPS, isHP) "
                                "VALUES (?, '双眼', 300, 5, 0, '0')"),
                 {kStove});
        addCustomer(QStringLiteral("00012"), QStringLiteral("现金"));
    }
    void cleanup() { m_p.finish(); }

    // Checks that loading keeps every stored line once, including a name two products share and a
    // line whose product no longer exists.
    void loadingKeepsEveryStoredLineOnce()
    {
        // A second product of the same name, and a line whose product was
        // deleted since.
        m_p.exec(QStringLiteral("INSERT INTO product (product, description, isHP) VALUES (?, '另一规格', '1')"), {kGas});
        // The midnight time, the print time and an old description on the first line are what the
        // checks below read back.
        const qint64 id = m_p.addOrder({.customer = QStringLiteral("00012"),
                                        .date = QStringLiteral("2024-03-01 00:00:00"),
                                        .total = 335,
                                        .received = 0,
                                        .quantity = 3,
                                        .flag = QStringLiteral("F1"),
                                        .printTime = QStringLiteral("2024-03-01 10:30:00")},
                                       {{.product = kGas, .price = 110, .num = 2, .description = QStringLiteral("旧规格")},
                                        {.product = QStringLiteral("停售商品"), .price = 115, .num = 1, .Tc = 5.5}});
        db::Result<OrderDetail> d = loadOrderDetail(*m_p.db, id);
        QVERIFY(d && d->found);
        QCOMPARE(d->customerName, QStringLiteral("客户00012"));
        // The customer id comes back as text, matching the KH_ID the company row holds.
        QCOMPARE(d->customerId, m_p.scalar(QStringLiteral("SELECT KH_ID FROM company WHERE KH_NO = '00012'")).toString());
        // Midnight shows the date alone.
        QCOMPARE(d->date, QStringLiteral("2024-03-01"));
        QCOMPARE(d->printTime, QStringLiteral("2024-03-01 10:30:00"));
        QCOMPARE(d->total, QStringLiteral("335"));
        QVERIFY(d->returned.isNull());
        QCOMPARE(d->lines.size(), 2);
        // The product's current size or model; the deleted product's line
        // with its own.
        QCOMPARE(d->lines[0].description, QStringLiteral("YSP-35.5"));
        QCOMPARE(d->lines[0].price, QStringLiteral("110"));
        QCOMPARE(d->lines[0].amount, QStringLiteral("220"));
        QVERIFY(d->lines[0].Hpnum.isNull());
        QCOMPARE(d->lines[1].product, QStringLiteral("停售商品"));
        QCOMPARE(d->lines[1].description, QStringLiteral("15KG"));
        QCOMPARE(d->lines[1].TC, QStringLiteral("5.5"));
        // Each line carries its own nonzero key, so two lines of one product stay apart.
        QVERIFY(d->lines[0].key != 0 && d->lines[0].key != d->lines[1].key);

        // An id with no order is not an error: the result succeeds, with found false.
        d = loadOrderDetail(*m_p.db, id + 100);
        QVERIFY(d && !d->found);
    }

    void amountsAndReturnedEmpties()
    {
        // Builds a line from its text boxes as typed. Product, description and amount stay empty.
        auto line = [](const char* price, const char* num, const char* tc, const char* empties = "") {
            DetailLine l;
            l.price = QString::fromUtf8(price);
            l.num = QString::fromUtf8(num);
            l.TC = QString::fromUtf8(tc);
            l.Hpnum = QString::fromUtf8(empties);
            return l;
        };
        // Line one: 110 × 2 = 220, less a refund of 5, gives 215. Line two has a blank refund, so
        // it is 50. Line three's refund is no number, so it gets no amount. Line four's price is
        // no number, so it gives Err. The blank fifth line ends the list. The total is 215 + 50 =
        // 265.
        DetailAmounts a = detailAmounts({line("110", "2", "5", "2"), line("50", "1", "", "x"), line("30", "1", "少"),
                                         line("abc", "1", "0", "1"), line("", "", "0", "9")});
        // A blank refund is 0; one that is no number keeps the box and adds
        // nothing; no price gives "Err"; the empty line ends the list.
        QCOMPARE(a.lineAmounts, (QList<std::optional<QString>>{QStringLiteral("215"), QStringLiteral("50"),
                                                                std::nullopt, QStringLiteral("Err")}));
        QCOMPARE(a.total, QStringLiteral("265"));
        // The empties add up to 2 + 0 (the "x" counts for nothing) + 1.5 = 3.5. The 9 after the
        // blank line is not counted.
        QCOMPARE(returnedEmpties({line("110", "2", "5", "2"), line("50", "1", "", "x"), line("30", "1", "0", "1.5"),
                                  line("", "", "0", "9")}),
                 QStringLiteral("3.5"));
    }

    // Each row states the figures a save must move, from a closed, printed or to-be-closed order
    // under one payment method, given as differences per column.
    void modifyMovesByStateAndPaymentMethod_data()
    {
        QTest::addColumn<QString>("method");       // the order's
        QTest::addColumn<QString>("customerMethod");  // the customer's today
        QTest::addColumn<int>("stateBefore");
        QTest::addColumn<double>("emptiesBefore");
        QTest::addColumn<double>("emptiesAfter");
        QTest::addColumn<QList<double>>("moves");  // QK, QT, WSSP, QP, zhye, ZJE, ZSL
        QTest::addColumn<QList<double>>("stockMoves");  // kcl, KPS
        QTest::addColumn<int>("stateAfter");
        // 2 at 50 with 60 paid becomes 3 at 40, still 60 paid: 20 more
        // unpaid, 20 yuan more (40 points), one more cylinder out.
        QTest::newRow("cash, closed") << "现金" << "现金" << 2 << 2.0 << 2.0 << QList<double>{20, 1, 0, 0, 0, 40, 1}
                                      << QList<double>{-1, 0} << 2;
        QTest::newRow("monthly, closed") << "月结" << "月结" << 2 << 2.0 << 2.0
                                         << QList<double>{20, 1, 0, 0, 0, 40, 1} << QList<double>{-1, 0} << 2;
        // The closing took the unpaid part from the stored value; the
        // correction takes the 20 more from it as well.
        QTest::newRow("stored value, closed") << "储值" << "储值" << 2 << 2.0 << 2.0
                                              << QList<double>{0, 1, 0, 0, -20, 40, 1} << QList<double>{-1, 0} << 2;
        QTest::newRow("tickets, closed") << "气票" << "气票" << 2 << 2.0 << 2.0
                                         << QList<double>{0, 1, 0, 1, 0, 40, 1} << QList<double>{-1, 0} << 2;
        // The balance the order was closed on moves, whatever the customer
        // pays with today.
        QTest::newRow("signed, the customer now on stored value")
            << "签单" << "储值" << 2 << 2.0 << 2.0 << QList<double>{20, 1, 0, 0, 0, 40, 1} << QList<double>{-1, 0}
            << 2;
        // Taking the order moved only points and quantity; so does its change.
        QTest::newRow("cash, printed") << "现金" << "现金" << 1 << 0.0 << 0.0 << QList<double>{0, 0, 0, 0, 0, 40, 1}
                                       << QList<double>{0, 0} << 1;
        // Empties entered close it: its whole share moves.
        QTest::newRow("cash, closed by the empties") << "现金" << "现金" << 1 << 0.0 << 2.0
                                                     << QList<double>{60, 1, 0, 0, 0, 40, 1} << QList<double>{-3, 2}
                                                     << 2;
        // A stored-value order closed through this window charges the
        // stored value as a closing would.
        QTest::newRow("stored value, closed by the empties")
            << "储值" << "储值" << 1 << 0.0 << 2.0 << QList<double>{0, 1, 0, 0, -60, 40, 1} << QList<double>{-3, 2}
            << 2;
    }
    // Loads the order, rewrites its one line to 3 at 40 with the row's empties, saves it, and
    // compares the moves, the stock and the stored header.
    void modifyMovesByStateAndPaymentMethod()
    {
        QFETCH(QString, method);
        QFETCH(QString, customerMethod);
        QFETCH(int, stateBefore);
        QFETCH(double, emptiesBefore);
        QFETCH(double, emptiesAfter);
        QFETCH(QList<double>, moves);
        QFETCH(QList<double>, stockMoves);
        QFETCH(int, stateAfter);
        // No WHERE clause: every customer gets the row's payment method, which stands for what the
        // customer pays with today.
        m_p.exec(QStringLiteral("UPDATE company SET KH_SKFS = ?"), {customerMethod});
        const qint64 id = closedOrder(QStringLiteral("00012"), stateBefore, emptiesBefore, method);
        const QList<double> figuresBefore = figures(QStringLiteral("00012"));
        const QList<double> stockBefore = stock(kGas);

        ModifiedOrder o = loaded(id);
        // The window's boxes are set as a person would leave them: price, quantity, line amount 40
        // × 3 = 120, empties, and the order's total.
        o.lines[0].price = QStringLiteral("40");
        o.lines[0].num = QStringLiteral("3");
        o.lines[0].amount = QStringLiteral("120");
        o.lines[0].Hpnum = QString::number(emptiesAfter);
        o.total = QStringLiteral("120");
        o.returned = QString::number(emptiesAfter);
        const ChangeResult r = modifyOrder(*m_p.db, o, kRate);
        QCOMPARE(int(r.outcome), int(ChangeOutcome::Done));

        QCOMPARE(minus(figures(QStringLiteral("00012")), figuresBefore), moves);
        QCOMPARE(minus(stock(kGas), stockBefore), stockMoves);
        const db::Row h = m_p.row(QStringLiteral("SELECT * FROM Sales WHERE Sal_ID = ?"), {id});
        QCOMPARE(h.toInt(u"Odstate"), stateAfter);
        QCOMPARE(h.toDouble(u"totlemoney"), 120.0);
        QCOMPARE(h.toDouble(u"TotalNum"), 3.0);
        QCOMPARE(h.toDouble(u"HT"), emptiesAfter);
        // The changed line replaces the stored one and is not written next to it.
        QCOMPARE(lineRows(QStringLiteral("F1")).size(), 1);
    }

    // Saving an order as loaded must write back the very same line rows, SalTc, Hpname and SMX_BZ
    // among them, and move no balance or stock.
    void savingUnchangedMovesNothingAndKeepsTheHiddenColumns()
    {
        const qint64 id = m_p.addOrder(
            {.customer = QStringLiteral("00012"),
             .date = QStringLiteral("2024-03-01 10:00:00"),
             .total = 415,
             .received = 0,
             .quantity = 3,
             .returned = 1,
             .state = 2,
             .flag = QStringLiteral("F1")},
            {{.product = kGas, .price = 50, .num = 2, .Hpnum = 1, .description = QStringLiteral("YSP-35.5"), .SalTc = 2,
              .Tc = 0, .Hpname = kGas,
              .SMX_BZ = QStringLiteral("重瓶A01")},
             {.product = QStringLiteral("停售商品"), .price = 315, .num = 1, .Hpnum = 0, .Hpname = QStringLiteral("杂瓶")}});
        const QStringList rowsBefore = lineRows(QStringLiteral("F1"));
        const QList<double> figuresBefore = figures(QStringLiteral("00012"));
        const QList<double> stockBefore = stock(kGas);

        // The loaded order is saved with no box changed.
        QCOMPARE(int(modifyOrder(*m_p.db, loaded(id), kRate).outcome), int(ChangeOutcome::Done));
        // Every line again, the deleted product's among them, with the
        // columns the window does not show.
        QCOMPARE(lineRows(QStringLiteral("F1")), rowsBefore);
        QCOMPARE(figures(QStringLiteral("00012")), figuresBefore);
        QCOMPARE(stock(kGas), stockBefore);
    }

    void ticketsCollectedMoveTheTicketBalances()
    {
        // The tickets on a closed gas-ticket order are those the customer
        // handed in: one more comes off the tickets held and off the
        // tickets owed, whether or not the money changes with it (the
        // books held no trace of tickets corrected alone before).
        m_p.exec(QStringLiteral("UPDATE company SET KH_SKFS = '气票'"));
        const qint64 id = m_p.addOrder({.customer = QStringLiteral("00012"),
                                        .date = QStringLiteral("2024-03-01 10:00:00"),
                                        .total = 100,
                                        .quantity = 2,
                                        .returned = 0,
                                        .tickets = 2,
                                        .state = 2,
                                        .flag = QStringLiteral("F1"),
                                        .method = QStringLiteral("气票")},
                                       {{.product = kGas, .price = 50, .num = 2, .Hpnum = 0}});
        const QList<double> before = figures(QStringLiteral("00012"));
        ModifiedOrder o = loaded(id);
        o.tickets = QStringLiteral("3");
        // Tickets go from 2 to 3. One comes off KH_WSSP and one off KH_QP, the third and fourth
        // figures, and nothing else moves.
        QCOMPARE(int(modifyOrder(*m_p.db, o, kRate).outcome), int(ChangeOutcome::Done));
        QCOMPARE(minus(figures(QStringLiteral("00012")), before), (QList<double>{0, 0, -1, -1, 0, 0, 0}));
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT SP FROM Sales")).toDouble(), 3.0);

        // With the total: the points follow it too; no arrears for tickets.
        o = loaded(id);
        o.tickets = QStringLiteral("4");
        // Against the first state, tickets now 4 means two more. A total 10 higher moves 10 × 2 =
        // 20 points, and KH_QK stays because a ticket order leaves no arrears.
        o.total = QStringLiteral("110");
        QCOMPARE(int(modifyOrder(*m_p.db, o, kRate).outcome), int(ChangeOutcome::Done));
        QCOMPARE(minus(figures(QStringLiteral("00012")), before), (QList<double>{0, 0, -2, -2, 0, 20, 0}));
    }

    void theLinesWrittenAndTheirStock()
    {
        // The order loaded, with its stock figures read before the lines are replaced.
        const qint64 id = closedOrder();
        const QList<double> gasBefore = stock(kGas);
        const QList<double> stoveBefore = stock(kStove);
        ModifiedOrder o = loaded(id);
        // Builds a line with zero amount and refunds, so only price, quantity and empties tell the
        // save what to write.
        auto line = [](const QString& product, const char* price, const char* num, const char* empties) {
            DetailLine l;
            l.product = product;
            l.price = QString::fromUtf8(price);
            l.num = QString::fromUtf8(num);
            l.Hpnum = QString::fromUtf8(empties);
            l.amount = QStringLiteral("0");
            l.SalTC = QStringLiteral("0");
            l.TC = QStringLiteral("0");
            return l;
        };
        // A free stove (price 0, one of it) is written; a line of price and
        // quantity 0 is dropped; the line without a quantity ends the lines,
        // so the stove under it is neither written nor taken from stock.
        o.lines = {o.lines[0], line(kStove, "0", "1", ""), line(kGas, "0", "0", ""), line(kGas, "50", "", ""),
                   line(kStove, "300", "1", "")};
        QCOMPARE(int(modifyOrder(*m_p.db, o, kRate).outcome), int(ChangeOutcome::Done));
        const QStringList rows = lineRows(QStringLiteral("F1"));
        // Two rows are left: the original gas line and the free stove. The zero line is dropped,
        // and lines after the blank quantity are not read.
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows[1].startsWith(kStove + QStringLiteral("|")));
        QCOMPARE(minus(stock(kGas), gasBefore), (QList<double>{0, 0}));
        // The gas line is unchanged, so gas stock stays. The free stove takes one from kcl, and
        // its isHP '0' leaves KPS alone.
        QCOMPARE(minus(stock(kStove), stoveBefore), (QList<double>{-1, 0}));
        // The quantity is the 2 cylinders plus the one stove.
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT TotalNum FROM Sales")).toDouble(), 3.0);
    }

    // Checks that moving the order to another customer takes its share off the first and puts the
    // changed order's share on the second.
    void anotherCustomerTakesTheOrdersShare()
    {
        // The second customer pays monthly. addCustomer gives it the same raised balances as the
        // first.
        addCustomer(QStringLiteral("00020"), QStringLiteral("月结"));
        const qint64 id = closedOrder();
        const QList<double> firstBefore = figures(QStringLiteral("00012"));
        const QList<double> secondBefore = figures(QStringLiteral("00020"));
        const QList<double> stockBefore = stock(kGas);

        ModifiedOrder o = loaded(id);
        o.customerName = QStringLiteral("客户00020");
        o.customerId = m_p.scalar(QStringLiteral("SELECT KH_ID FROM company WHERE KH_NO = '00020'")).toString();
        o.lines[0].num = QStringLiteral("3");
        o.lines[0].amount = QStringLiteral("150");
        o.total = QStringLiteral("150");
        o.safetyCheck = true;
        QCOMPARE(int(modifyOrder(*m_p.db, o, kRate).outcome), int(ChangeOutcome::Done));

        // The first customer gives back 40 unpaid, 100 yuan of points, 2
        // bought and no owed cylinders; the second takes 90 unpaid, 150 yuan
        // of points, 3 bought, 1 owed.
        QCOMPARE(minus(figures(QStringLiteral("00012")), firstBefore), (QList<double>{-40, 0, 0, 0, 0, -200, -2}));
        // The second customer owes 150 − 60 = 90, gains 150 × 2 = 300 points, and owes 1 cylinder
        // (3 sold, 2 back). The first gives back 100 − 60 = 40, and 100 × 2 = 200 points.
        QCOMPARE(minus(figures(QStringLiteral("00020")), secondBefore), (QList<double>{90, 1, 0, 0, 0, 300, 3}));
        QCOMPARE(minus(stock(kGas), stockBefore), (QList<double>{-1, 0}));
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT KH_NO FROM Sales")).toString(), QStringLiteral("00020"));
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT KH_NO FROM SalesMX")).toString(), QStringLiteral("00020"));
        // KH_ZJXJ of the new customer gets the order's date. The first customer's stays null.
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT KH_ZJXJ FROM company WHERE KH_NO = '00020'")).toString(),
                 QStringLiteral("2024-03-01 10:00:00"));
        QVERIFY(m_p.scalar(QStringLiteral("SELECT KH_ZJXJ FROM company WHERE KH_NO = '00012'")).isNull());
    }

    // Each row spoils one box, or deletes the order, and names the refusal expected with nothing
    // written.
    void refusalsWriteNothing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("outcome");
        const int goods = int(ChangeOutcome::BadGoods);
        QTest::newRow("no customer name") << "name" << " " << int(ChangeOutcome::NoCustomerName);
        QTest::newRow("empty total") << "total" << " " << goods;
        QTest::newRow("total 0") << "total" << "0" << goods;
        QTest::newRow("total no number") << "total" << "一百" << goods;
        QTest::newRow("empties cleared") << "returned" << "" << int(ChangeOutcome::BadReturned);
        QTest::newRow("received no number") << "received" << "六十" << int(ChangeOutcome::BadReceived);
        QTest::newRow("tickets no number") << "tickets" << "两张" << int(ChangeOutcome::BadTickets);
        QTest::newRow("no date") << "date" << "2024-02-30" << int(ChangeOutcome::BadDate);
        QTest::newRow("a time alone") << "date" << "9:05" << int(ChangeOutcome::BadDate);
        QTest::newRow("a line amount Err") << "amount" << "Err" << goods;
        QTest::newRow("a residue refund no number") << "refund" << "少" << goods;
        QTest::newRow("no such customer") << "customer" << "99999" << int(ChangeOutcome::NoSuchCustomer);
        QTest::newRow("order deleted meanwhile") << "order" << "" << int(ChangeOutcome::OrderGone);
    }
    void refusalsWriteNothing()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(int, outcome);
        const qint64 id = closedOrder();
        ModifiedOrder o = loaded(id);
        o.total = QStringLiteral("120");
        o.lines[0].num = QStringLiteral("3");
        // Maps each row's field name to the box it edits. The pointers into o.lines stay valid
        // because no line is added after this.
        const QHash<QString, QString*> boxes = {
            {QStringLiteral("name"), &o.customerName}, {QStringLiteral("total"), &o.total},
            {QStringLiteral("returned"), &o.returned}, {QStringLiteral("received"), &o.received},
            {QStringLiteral("tickets"), &o.tickets},   {QStringLiteral("date"), &o.date},
            {QStringLiteral("amount"), &o.lines[0].amount}, {QStringLiteral("refund"), &o.lines[0].TC},
            {QStringLiteral("customer"), &o.customerId},
        };
        // The order row deletes the stored header instead of editing a box.
        if (field == QLatin1String("order"))
            m_p.exec(QStringLiteral("DELETE FROM Sales"));
        else
            *boxes.value(field) = value;
        const QStringList rowsBefore = lineRows(QStringLiteral("F1"));
        const QList<double> figuresBefore = figures(QStringLiteral("00012"));
        const QList<double> stockBefore = stock(kGas);

        const ChangeResult r = modifyOrder(*m_p.db, o, kRate);
        QCOMPARE(int(r.outcome), outcome);
        // Every refusal has a message for the window.
        QVERIFY(!changeRefusal(r.outcome).isEmpty());
        QCOMPARE(lineRows(QStringLiteral("F1")), rowsBefore);
        QCOMPARE(figures(QStringLiteral("00012")), figuresBefore);
        QCOMPARE(stock(kGas), stockBefore);
        // After the header was deleted there is no total left to compare.
        if (field != QLatin1String("order"))
            QCOMPARE(m_p.scalar(QStringLiteral("SELECT totlemoney FROM Sales")).toDouble(), 100.0);
    }

    // Checks that a write failing late, after lines and stock moved, rolls back the whole save.
    // The trigger is dropped again by the next start.
    void aFailingStepUndoesTheWholeModify()
    {
        const qint64 id = closedOrder();
        ModifiedOrder o = loaded(id);
        o.lines[0].num = QStringLiteral("3");
        o.lines[0].amount = QStringLiteral("150");
        o.total = QStringLiteral("150");
        const QStringList rowsBefore = lineRows(QStringLiteral("F1"));
        const QList<double> figuresBefore = figures(QStringLiteral("00012"));
        const QList<double> stockBefore = stock(kGas);
        // The customer's row refuses the write, after lines and stock moved.
        m_p.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON company BEGIN SELECT RAISE(ABORT, '磁盘已满'); END"));
        const ChangeResult r = modifyOrder(*m_p.db, o, kRate);
        QCOMPARE(int(r.outcome), int(ChangeOutcome::Failed));
        QVERIFY(r.error.message.contains(QStringLiteral("磁盘已满")));
        QCOMPARE(lineRows(QStringLiteral("F1")), rowsBefore);
        QCOMPARE(figures(QStringLiteral("00012")), figuresBefore);
        QCOMPARE(stock(kGas), stockBefore);
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT totlemoney FROM Sales")).toDouble(), 100.0);
    }

    // Each row writes as another station would between loading and saving. It states whether the
    // save must then refuse or go ahead.
    void anotherStationsChangeMeanwhile_data()
    {
        QTest::addColumn<QString>("meanwhile");  // what the other station wrote
        QTest::addColumn<bool>("refused");
        // What the books and stock follow, and what a save writes back from
        // the window's figures, is compared.
        QTest::newRow("money received") << "UPDATE Sales SET receivemoney = 100" << true;
        QTest::newRow("total") << "UPDATE Sales SET totlemoney = 90" << true;
        QTest::newRow("quantity") << "UPDATE Sales SET TotalNum = 1" << true;
        QTest::newRow("closed") << "UPDATE Sales SET Odstate = 2" << true;
        QTest::newRow("customer") << "UPDATE Sales SET KH_NO = '00020'" << true;
        QTest::newRow("payment method") << "UPDATE Sales SET Sal_SKFS = '月结'" << true;
        QTest::newRow("empties") << "UPDATE Sales SET HT = 1" << true;
        QTest::newRow("tickets") << "UPDATE Sales SET SP = 1" << true;
        QTest::newRow("a line's quantity") << "UPDATE SalesMX SET num = 1" << true;
        QTest::newRow("a line's price") << "UPDATE SalesMX SET price = 45" << true;
        QTest::newRow("a line's empties") << "UPDATE SalesMX SET Hpnum = 1, Hpname = '15KG液化气'" << true;
        QTest::newRow("a line's refund") << "UPDATE SalesMX SET Tc = 5" << true;
        // Renumbering the rowids keeps the content of the line but changes which row holds it.
        QTest::newRow("the line written anew") << "UPDATE SalesMX SET rowid = rowid + 100" << true;
        QTest::newRow("a line more") << "INSERT INTO SalesMX (productname, price, num, indexflag) "
                                        "VALUES ('灶具', 300, 1, 'F1')"
                                     << true;
        QTest::newRow("no line left") << "DELETE FROM SalesMX" << true;
        // Printing, and the labels the window's own reprint and date change
        // write, are not: the window writes its own over them.
        QTest::newRow("printed") << "UPDATE Sales SET Odstate = 1, PrintTime = '2024-03-05 08:00:00'" << false;
        QTest::newRow("delivery person") << "UPDATE Sales SET Sal_YWY = '李四'" << false;
        QTest::newRow("date") << "UPDATE Sales SET Sal_DATE = '2024-03-02 10:00:00'" << false;
        QTest::newRow("number and remark") << "UPDATE Sales SET Sal_NO = 'SH240301-0009', description = '改'" << false;
    }
    void anotherStationsChangeMeanwhile()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, refused);
        // Unprinted, cash, 2 at 50, 60 of 100 received.
        const qint64 id = closedOrder(QStringLiteral("00012"), 0, 0);
        ModifiedOrder o = loaded(id);
        o.lines[0].num = QStringLiteral("3");
        o.lines[0].amount = QStringLiteral("150");
        o.total = QStringLiteral("150");
        // The other station's write comes after the window loaded the order, so the loaded copy no
        // longer matches the stored one.
        m_p.exec(meanwhile);
        // A snapshot of the header, the lines, their rowids, the customer's figures and the gas
        // stock, so any write by a refused save shows as a difference.
        auto stored = [this] {
            QStringList out;
            const db::Row order = m_p.row(QStringLiteral("SELECT * FROM Sales"));
            for (const QVariant& v : order.values())
                out.append(v.toString());
            out += lineRows(QStringLiteral("F1"));
            out.append(m_p.scalar(QStringLiteral("SELECT group_concat(rowid) FROM SalesMX")).toString());
            for (const double f : figures(QStringLiteral("00012")) + stock(kGas))
                out.append(QString::number(f));
            return out;
        };
        const QStringList leftByTheOther = stored();

        const ChangeResult r = modifyOrder(*m_p.db, o, kRate);
        // Rows that are not refused go through, and the window's total replaces what is stored.
        if (!refused) {
            QCOMPARE(int(r.outcome), int(ChangeOutcome::Done));
            QCOMPARE(m_p.scalar(QStringLiteral("SELECT totlemoney FROM Sales")).toDouble(), 150.0);
            return;
        }
        QCOMPARE(int(r.outcome), int(ChangeOutcome::ChangedElsewhere));
        QCOMPARE(changeRefusal(r.outcome), QStringLiteral("此订单已被其他工作站修改，请关闭窗口后重新打开此订单"));
        QCOMPARE(stored(), leftByTheOther);
        // Nor is the order the window shows deleted.
        QCOMPARE(int(deleteOrder(*m_p.db, o.asLoaded, orderstest::fixedMoment(), kRate).outcome),
                 int(ChangeOutcome::ChangedElsewhere));
        QCOMPARE(stored(), leftByTheOther);
    }

    // Each row deletes an order and states what must be given back. A return is made only while
    // the order is at most 30 days older than the fixed moment.
    void deleteGivesBackWithinThirtyDays_data()
    {
        QTest::addColumn<QString>("method");          // the order's
        QTest::addColumn<QString>("customerMethod");  // the customer's today
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QList<double>>("moves");  // QK, QT, WSSP, QP, zhye, ZJE, ZSL
        QTest::addColumn<QList<double>>("stockMoves");  // kcl, KPS
        // Total 100, 60 paid, two single cylinders of one returnable
        // product, one empty and two tickets back. Today is 2024-03-05
        // 08:07:09; points are 2 a yuan.
        const QList<double> none = {0, 0, 0, 0, 0, 0, 0};
        // Cash, 20 days old: it gives back 40 unpaid, 1 owed cylinder (2 sold, 1 back) and 200
        // points. kcl regains 2 full cylinders and KPS loses the 1 empty taken in.
        QTest::newRow("cash, 20 days") << "现金" << "现金" << 2 << "2024-02-14 10:00:00"
                                       << QList<double>{-40, -1, 0, 0, 0, -200, -2} << QList<double>{2, -1};
        QTest::newRow("cash, 30 days at midnight") << "现金" << "现金" << 2 << "2024-02-04 00:00:00"
                                                   << QList<double>{-40, -1, 0, 0, 0, -200, -2} << QList<double>{2, -1};
        // Older than 30 days: only the rows go, and no balance or stock moves.
        QTest::newRow("cash, 31 days at 23:59") << "现金" << "现金" << 2 << "2024-02-03 23:59:59" << none
                                                << QList<double>{0, 0};
        // The closing took the 40 not paid from the stored value; the
        // delete gives those 40 back.
        QTest::newRow("stored value") << "储值" << "储值" << 2 << "2024-03-01 10:00:00"
                                      << QList<double>{0, -1, 0, 0, 40, -200, -2} << QList<double>{2, -1};
        // Ticket method: the 2 tickets go back to KH_WSSP and nothing to KH_QK.
        QTest::newRow("tickets") << "气票" << "气票" << 2 << "2024-03-01 10:00:00"
                                 << QList<double>{0, -1, 2, 0, 0, -200, -2} << QList<double>{2, -1};
        // Given back to the balance it was closed on, not the one the
        // customer pays with today.
        QTest::newRow("signed, the customer now on stored value")
            << "签单" << "储值" << 2 << "2024-03-01 10:00:00" << QList<double>{-40, -1, 0, 0, 0, -200, -2}
            << QList<double>{2, -1};
        // An order not closed took nothing from stock or balances.
        QTest::newRow("cash, printed") << "现金" << "现金" << 1 << "2024-03-01 10:00:00"
                                       << QList<double>{0, 0, 0, 0, 0, -200, -2} << QList<double>{0, 0};
        QTest::newRow("tickets, unprinted") << "气票" << "气票" << 0 << "2024-03-01 10:00:00"
                                            << QList<double>{0, 0, 0, 0, 0, -200, -2} << QList<double>{0, 0};
    }
    void deleteGivesBackWithinThirtyDays()
    {
        QFETCH(QString, method);
        QFETCH(QString, customerMethod);
        QFETCH(int, state);
        QFETCH(QString, date);
        QFETCH(QList<double>, moves);
        QFETCH(QList<double>, stockMoves);
        m_p.exec(QStringLiteral("UPDATE company SET KH_SKFS = ?"), {customerMethod});
        // The second line's name carries a blank and still finds its product.
        const qint64 id = m_p.addOrder({.customer = QStringLiteral("00012"),
                                        .date = date,
                                        .total = 100,
                                        .received = 60,
                                        .quantity = 2,
                                        .returned = 1,
                                        .tickets = 2,
                                        .state = state,
                                        .flag = QStringLiteral("F1"),
                                        .method = method},
                                       {{.product = kGas, .price = 50, .num = 1, .Hpnum = 1},
                                        {.product = kGas + QLatin1Char(' '), .price = 50, .num = 1, .Hpnum = 0}});
        // A second order of the same customer and date under its own flag. Its line must survive
        // the delete.
        m_p.addOrder({.customer = QStringLiteral("00012"), .date = date, .flag = QStringLiteral("F2")},
                     {{.product = kGas, .price = 50, .num = 1}});
        const QList<double> figuresBefore = figures(QStringLiteral("00012"));
        const QList<double> stockBefore = stock(kGas);

        // The order as stored now is handed to the delete, with the fixed moment as today.
        QCOMPARE(int(deleteOrder(*m_p.db, shown(id), orderstest::fixedMoment(), kRate).outcome), int(ChangeOutcome::Done));
        QCOMPARE(minus(figures(QStringLiteral("00012")), figuresBefore), moves);
        QCOMPARE(minus(stock(kGas), stockBefore), stockMoves);
        QCOMPARE(m_p.count(QStringLiteral("SELECT COUNT(*) FROM Sales WHERE Sal_ID = ?"), {id}), 0);
        QCOMPARE(lineRows(QStringLiteral("F1")), QStringList());
        // Another order's lines stay.
        QCOMPARE(lineRows(QStringLiteral("F2")).size(), 1);
    }

    // Checks a delete when the order's customer does not exist. A recent order is refused with
    // nothing written; an older one goes; a third delete finds nothing.
    void deleteWithoutTheCustomer()
    {
        // Customer 00099 is never added.
        const qint64 recent = closedOrder(QStringLiteral("00099"));
        const QList<double> stockBefore = stock(kGas);
        ChangeResult r = deleteOrder(*m_p.db, shown(recent), orderstest::fixedMoment(), kRate);
        QCOMPARE(int(r.outcome), int(ChangeOutcome::CustomerMissing));
        QCOMPARE(m_p.count(QStringLiteral("SELECT COUNT(*) FROM Sales")), 1);
        QCOMPARE(lineRows(QStringLiteral("F1")).size(), 1);
        QCOMPARE(stock(kGas), stockBefore);

        // An old order gives nothing back: it goes.
        m_p.exec(QStringLiteral("UPDATE Sales SET Sal_DATE = '2023-12-01 10:00:00'"));
        // The order is now older than 30 days, so there is nothing to give back and the missing
        // customer no longer blocks the delete.
        r = deleteOrder(*m_p.db, shown(recent), orderstest::fixedMoment(), kRate);
        QCOMPARE(int(r.outcome), int(ChangeOutcome::Done));
        QCOMPARE(m_p.count(QStringLiteral("SELECT COUNT(*) FROM Sales")), 0);
        QCOMPARE(lineRows(QStringLiteral("F1")), QStringList());

        // The order is already gone, so a further delete reports it missing.
        QCOMPARE(int(deleteOrder(*m_p.db, shown(recent), orderstest::fixedMoment(), kRate).outcome), int(ChangeOutcome::OrderGone));
    }

    void theDateGoesToTheOrderAndItsLines()
    {
        const qint64 id = closedOrder();
        // A date typed without leading zeros and a time without seconds are stored padded, with
        // :00 seconds. The lines get the same date.
        QCOMPARE(int(changeOrderDate(*m_p.db, id, QStringLiteral("2024-3-4 9:05"), kRate).outcome), int(ChangeOutcome::Done));
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT Sal_DATE FROM Sales")).toString(), QStringLiteral("2024-03-04 09:05:00"));
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT Sal_DATE FROM SalesMX")).toString(),
                 QStringLiteral("2024-03-04 09:05:00"));

        // Text that is no date is refused. An id with no order reports it gone. Neither changes
        // the stored date, as the last check shows.
        QCOMPARE(int(changeOrderDate(*m_p.db, id, QStringLiteral("三月四日"), kRate).outcome), int(ChangeOutcome::BadDate));
        QCOMPARE(int(changeOrderDate(*m_p.db, id + 1, QStringLiteral("2024-03-01"), kRate).outcome),
                 int(ChangeOutcome::OrderGone));
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT Sal_DATE FROM Sales")).toString(), QStringLiteral("2024-03-04 09:05:00"));
    }
};

QTEST_MAIN(TestOrderChange)
#include "test_orderchange.moc"
