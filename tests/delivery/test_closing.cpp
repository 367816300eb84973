// Closing one order: what it writes into the order, its lines, the stock
// and the customer's balances for each payment method, the entries it
// refuses, the amounts the close-order window keeps up to date, and that a
// closing is written whole or not at all.
#include "delivery/closing.h"
#include "deliverytest.h"

#include <QtTest>

using deliverytest::Line;

namespace {

// Product names shared by init, the cases and the stock queries; init adds kGas and kBigGas with
// the flag "1" and kStove with "0", and the case of empties of a product that is not returnable
// uses kStove.
const QString kGas = QStringLiteral("15KG液化气");
const QString kBigGas = QStringLiteral("50KG液化气");
const QString kStove = QStringLiteral("灶具");

// Values copied over the fields of the same name in one opened row before closing; TC defaults to
// "0" so a case without a refund can leave it out.
struct RowEntry {
    QString Snum;
    QString HP;
    QString HpNum;
    QString TC = QStringLiteral("0");
};

// One closing scenario: the lines ordered, what is typed into each opened row and the window's
// totals, then every figure expected afterwards as strings in the column order of customer(),
// stock(), order() and lines(). In the signed case, for example, the total is 2 x 100 less the
// refund of 10, so 190; the arrears become 100 + 190 - 50 = 240; and points drop by (190 - 200) x
// 0.5 = 5, to 502.
struct Case {
    const char* name;
    QString method;
    QList<Line> ordered;
    QList<RowEntry> rows;
    // Copied to the Closing as the amount received; the case's own expected receivemoney shows
    // what was stored.
    QString SK;
    // sp, SYJ and YTS default to "0", though every case below still spells out all four amounts
    // after its rows.
    QString sp = QStringLiteral("0");
    QString SYJ = QStringLiteral("0");
    QString YTS = QStringLiteral("0");
    // KH_QK, KH_WSSP, KH_zhye, KH_QT, KH_YJ, KH_YTSL, KH_ZJE, KH_ZSL
    QStringList customer;
    // kcl and KPS of 15KG液化气, of 50KG液化气, kcl of 灶具
    QStringList stock;
    // Odstate, totlemoney, receivemoney, TotalNum, HT, SP, SYJ, Sal_SKFS
    QStringList order;
    // per line: num, unitprice, Hpnum, Hpname, SalTc, Tc
    QStringList written;
};

// The customer starts with arrears 100, 10 tickets, 500 stored, 3 cylinders
// owed, deposit 50 for 1 cylinder, 507 points and 20 bought; points are
// half a yuan. The order was counted on points and quantity when it was
// taken; a closing moves them only by the change it makes to the order's
// total and quantity.
const Case kCases[] = {
    {"cash, delivered as ordered, empties back", QStringLiteral("现金"), {{kGas, 100, 2}},
     {{"2", kGas, "2"}}, "200", "0", "0", "0",
     {"100", "10", "500", "3", "50", "1", "507", "20"},
     {"48", "12", "20", "5", "8"},
     {"2", "200", "200", "2", "2", "0", "0", "现金"},
     {"2|200|2|15KG液化气|2|0"}},
    {"monthly account, nothing received", QStringLiteral("月结"), {{kGas, 100, 2}},
     {{"2", kGas, "2"}}, "0", "0", "0", "0",
     {"300", "10", "500", "3", "50", "1", "507", "20"},
     {"48", "12", "20", "5", "8"},
     {"2", "200", "0", "2", "2", "0", "0", "月结"},
     {"2|200|2|15KG液化气|2|0"}},
    // Every method is charged the order's total after the refund, as cash
    // is: 190 less the 50 received.
    {"signed, part paid, charged after the refund", QStringLiteral("签单"), {{kGas, 100, 2}},
     {{"2", kGas, "2", "10"}}, "50", "0", "0", "0",
     {"240", "10", "500", "3", "50", "1", "502", "20"},
     {"48", "12", "20", "5", "8"},
     {"2", "190", "50", "2", "2", "0", "0", "签单"},
     {"2|200|2|15KG液化气|2|10"}},
    {"cash with a refund, the rest received", QStringLiteral("现金"), {{kGas, 100, 2}},
     {{"2", kGas, "2", "10"}}, "190", "0", "0", "0",
     {"100", "10", "500", "3", "50", "1", "502", "20"},
     {"48", "12", "20", "5", "8"},
     {"2", "190", "190", "2", "2", "0", "0", "现金"},
     {"2|200|2|15KG液化气|2|10"}},
    {"stored value", QStringLiteral("储值"), {{kGas, 100, 2}},
     {{"2", kGas, "2"}}, "0", "0", "0", "0",
     {"100", "10", "300", "3", "50", "1", "507", "20"},
     {"48", "12", "20", "5", "8"},
     {"2", "200", "0", "2", "2", "0", "0", "储值"},
     {"2|200|2|15KG液化气|2|0"}},
    {"stored value with a refund and a fraction", QStringLiteral("储值"), {{kGas, 12.5, 3}},
     {{"3", kGas, "3", "0.25"}}, "0", "0", "0", "0",
     {"100", "10", "462.75", "3", "50", "1", "506.875", "20"},
     {"47", "13", "20", "5", "8"},
     {"2", "37.25", "0", "3", "3", "0", "0", "储值"},
     {"3|37.5|3|15KG液化气|2|0.25"}},
    {"gas tickets handed in", QStringLiteral("气票"), {{kGas, 100, 2}},
     {{"2", kGas, "2"}}, "0", "2", "0", "0",
     {"100", "8", "500", "3", "50", "1", "507", "20"},
     {"48", "12", "20", "5", "8"},
     {"2", "200", "0", "2", "2", "2", "0", "气票"},
     {"2|200|2|15KG液化气|2|0"}},
    // Tickets handed in come off the tickets held, whatever money comes
    // with them, as the batch closing counts them.
    {"gas tickets with money received", QStringLiteral("气票"), {{kGas, 100, 2}},
     {{"2", kGas, "2"}}, "5", "2", "0", "0",
     {"100", "8", "500", "3", "50", "1", "507", "20"},
     {"48", "12", "20", "5", "8"},
     {"2", "200", "5", "2", "2", "2", "0", "气票"},
     {"2|200|2|15KG液化气|2|0"}},
    {"WeChat, part delivered", QStringLiteral("微信"), {{kGas, 100, 2}, {kStove, 260, 1}},
     {{"1", kGas, "1"}, {"0", kStove, "0"}}, "100", "0", "0", "0",
     {"100", "10", "500", "3", "50", "1", "327", "18"},
     {"49", "11", "20", "5", "8"},
     {"2", "100", "100", "1", "1", "0", "0", "微信"},
     {"1|100|1|15KG液化气|2|0", "0|0|0|灶具|2|0"}},
    {"Alipay, empties of another kind, deposit taken", QStringLiteral("支付宝"), {{kGas, 100, 2}},
     {{"2", kBigGas, "1"}}, "200", "0", "100", "1",
     {"100", "10", "500", "3", "150", "2", "507", "20"},
     {"48", "10", "20", "6", "8"},
     {"2", "200", "200", "2", "1", "0", "100", "支付宝"},
     {"2|200|1|50KG液化气|2|0"}},
    {"empties of a product that is not returnable", QStringLiteral("现金"), {{kStove, 260, 1}},
     {{"1", kStove, "1"}}, "260", "0", "0", "0",
     {"100", "10", "500", "3", "50", "1", "507", "20"},
     {"50", "10", "20", "5", "7"},
     {"2", "260", "260", "1", "1", "0", "0", "现金"},
     {"1|260|1|灶具|2|0"}},
    // The line says what left stock: 2.4, at 240.
    {"2.4 delivered of 2 is written on the line", QStringLiteral("现金"), {{kGas, 100, 2}},
     {{"2.4", kGas, "2"}}, "240", "0", "0", "0",
     {"100", "10", "500", "3", "50", "1", "527", "20"},
     {"47.6", "12", "20", "5", "8"},
     {"2", "240", "240", "2.4", "2", "0", "0", "现金"},
     {"2.4|240|2|15KG液化气|2|0"}},
};

} // namespace

// Each test gets fresh products and customer 0001 from init, adds an order, opens it with
// opened(), edits the Closing as the window would, calls closeOrder and compares the figures read
// back as strings.
class TestClosing : public QObject {
    Q_OBJECT

    deliverytest::Program m_p;

    // A rate of 0.5 makes points move by half the change in the order's total; in the WeChat case
    // the total goes from 460 to 100, so points fall by 180, from 507 to 327.
    delivery::Closing opened(qint64 orderId)
    {
        // Builds the Closing from the stored order, so an unedited Closing carries the order's own
        // figures as the window first shows them.
        delivery::Closing c = deliverytest::closingAsOpened(*m_p.db, orderId);
        c.pointsRate = 0.5;
        return c;
    }

    // Only customer 0001 is read; the column order matches the comment on Case::customer, and a
    // NULL balance comes back as an empty string.
    QStringList customer()
    {
        return m_p.figures(QStringLiteral("SELECT KH_QK, KH_WSSP, KH_zhye, KH_QT, KH_YJ, KH_YTSL, KH_ZJE, KH_ZSL "
                                          "FROM company WHERE KH_NO = '0001'"));
    }

    // Five figures in a fixed order: kcl and KPS of each gas product, then only kcl of kStove. The
    // case comparisons depend on this order.
    QStringList stock()
    {
        QStringList out = m_p.figures(QStringLiteral("SELECT kcl, KPS FROM product WHERE product = ?"), {kGas});
        out += m_p.figures(QStringLiteral("SELECT kcl, KPS FROM product WHERE product = ?"), {kBigGas});
        out += m_p.figures(QStringLiteral("SELECT kcl FROM product WHERE product = ?"), {kStove});
        return out;
    }

    // Reads the order row by its id; the column order matches Case::order.
    QStringList order(qint64 id)
    {
        return m_p.figures(QStringLiteral("SELECT Odstate, totlemoney, receivemoney, TotalNum, HT, SP, SYJ, Sal_SKFS "
                                          "FROM Sales WHERE Sal_ID = ?"),
                           {id});
    }

    // The order's lines are found by "IF" followed by the order number in indexflag, and ordered
    // by rowid so they come back in the order they were inserted.
    QStringList lines(const QString& orderNo)
    {
        QStringList out;
        auto rows = m_p.db->query(QStringLiteral("SELECT num, unitprice, Hpnum, Hpname, SalTc, Tc FROM SalesMX "
                                                 "WHERE indexflag = ? ORDER BY rowid"),
                                  {QStringLiteral("IF") + orderNo});
        // Each row becomes one '|'-joined string, so a whole line is compared at once.
        for (const db::Row& r : *rows) {
            QStringList cells;
            // Doubles go through QString::number, so 200.0 prints as "200" and 47.6 as "47.6". A
            // NULL becomes an empty cell, which is why a line left alone reads "1|30||||".
            for (const QVariant& v : r.values())
                cells.append(v.isNull() ? QString() : v.typeId() == QMetaType::Double ? QString::number(v.toDouble())
                                                                                     : v.toString());
            out.append(cells.join(QLatin1Char('|')));
        }
        return out;
    }

private slots:
    // The program folder is created once for the whole run; init and cleanup start and finish a
    // data set for each test.
    void initTestCase() { m_p.create(); }
    void cleanupTestCase() { m_p.destroy(); }
    // Sets up the starting figures that every expected value in kCases is counted from: gas 50 in
    // stock with 10 empties, the 50KG product 20 and 5, the stove 8, and the customer balances
    // named above kCases.
    void init()
    {
        m_p.start();
        m_p.addProduct(kGas, 50, 10, QStringLiteral("1"));
        m_p.addProduct(kBigGas, 20, 5, QStringLiteral("1"), QStringLiteral("50KG"));
        m_p.addProduct(kStove, 8, 0, QStringLiteral("0"), QStringLiteral("双眼"));
        m_p.addCustomer(QStringLiteral("0001"), QStringLiteral("现金"),
                        {{QStringLiteral("KH_QK"), 100}, {QStringLiteral("KH_WSSP"), 10}, {QStringLiteral("KH_zhye"), 500},
                         {QStringLiteral("KH_QT"), 3}, {QStringLiteral("KH_YJ"), 50}, {QStringLiteral("KH_YTSL"), 1},
                         {QStringLiteral("KH_ZJE"), 507}, {QStringLiteral("KH_ZSL"), 20}});
    }
    // Clears the step hook and drops the trigger that aRefusedWriteUndoesTheWholeClosing installs,
    // even when a failed QCOMPARE left that test early, so neither reaches the next test.
    void cleanup()
    {
        // An empty hook replaces the capturing lambda, whose captured list goes out of scope when
        // its test returns.
        delivery::setClosingStepHook({});
        m_p.exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse"));
        m_p.finish();
    }

    // Each row carries an index into kCases rather than the Case itself, and the row is named
    // after the case's name.
    void closings_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(kCases)); ++i)
            QTest::newRow(kCases[i].name) << i;
    }
    // The order is always placed as cash; only the Closing gets the case's method, and the last
    // check shows that closing with another method leaves the customer's default untouched.
    void closings()
    {
        QFETCH(int, index);
        const Case& k = kCases[index];
        const qint64 id = m_p.addOrder(QStringLiteral("SH1"), QStringLiteral("0001"), QStringLiteral("现金"), k.ordered);
        delivery::Closing c = opened(id);
        // The opened rows must line up with the case's rows one for one, because the rows are
        // copied by position.
        QCOMPARE(c.rows.size(), k.rows.size());
        double returned = 0;
        // Returned empties are summed over the rows into HT, so the total agrees with the rows as
        // the window's running total would; in the Alipay case one 50KG cylinder gives HT "1".
        for (int i = 0; i < k.rows.size(); ++i) {
            c.rows[i].Snum = k.rows[i].Snum;
            c.rows[i].HP = k.rows[i].HP;
            c.rows[i].HpNum = k.rows[i].HpNum;
            c.rows[i].TC = k.rows[i].TC;
            returned += k.rows[i].HpNum.toDouble();
        }
        c.HT = QString::number(returned);
        c.method = k.method;
        c.SK = k.SK;
        c.sp = k.sp;
        c.SYJ = k.SYJ;
        c.YTS = k.YTS;

        // Every case must close; the comparisons after it check each table the closing writes.
        const delivery::ClosingResult r = delivery::closeOrder(*m_p.db, c);
        QCOMPARE(int(r.outcome), int(delivery::ClosingOutcome::Closed));
        QCOMPARE(customer(), k.customer);
        QCOMPARE(stock(), k.stock);
        QCOMPARE(order(id), k.order);
        QCOMPARE(lines(QStringLiteral("SH1")), k.written);
        // The customer's own default method stays as it was.
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT KH_SKFS FROM company WHERE KH_NO = '0001'")).toString(),
                 QStringLiteral("现金"));
    }

    // Every row spoils one entry; the row entries go to rows[1], so their messages name row 2.
    void refusedEntriesWriteNothing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        // A lone blank is refused as an amount received, whereas blankBoxesCountAsNothing shows
        // blanks accepted in the other totals and in a row's cells.
        QTest::newRow("amount received") << "SK" << "abc" << "金额非法";
        QTest::newRow("blank amount received") << "SK" << " " << "金额非法";
        QTest::newRow("returned empties") << "HT" << "x" << "回桶数非法";
        QTest::newRow("delivered quantity") << "Snum" << "" << "第2行实送数非法";
        QTest::newRow("another product") << "product" << "灶具" << "第2行商品与订单不符，回单不能更改商品";
        QTest::newRow("empties of a row") << "HpNum" << "two" << "第2行回瓶数非法";
        QTest::newRow("commission") << "SalTC" << "x" << "第2行提成非法";
        QTest::newRow("refund") << "TC" << "1o" << "第2行退残非法";
        QTest::newRow("tickets") << "sp" << "x" << "收气票数非法";
        QTest::newRow("deposit money") << "SYJ" << "一百" << "收瓶押金非法";
        QTest::newRow("deposit cylinders") << "YTS" << "x" << "押瓶个数非法";
    }
    // The order puts the stove first, so rows[1] is the gas line. SK is set to 460, that is 260 +
    // 2 x 100, so the rest of the Closing is valid and only the spoiled entry can cause the
    // refusal.
    void refusedEntriesWriteNothing()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        const qint64 id = m_p.addOrder(QStringLiteral("SH1"), QStringLiteral("0001"), QStringLiteral("现金"),
                                       {{kStove, 260, 1}, {kGas, 100, 2}});
        delivery::Closing c = opened(id);
        c.SK = QStringLiteral("460");
        // boxes and names are parallel arrays: the field whose name matches is overwritten with
        // the row's value.
        QString* boxes[] = {&c.SK,           &c.HT,           &c.sp,             &c.SYJ,         &c.YTS,
                            &c.rows[1].Snum, &c.rows[1].HpNum, &c.rows[1].SalTC, &c.rows[1].TC, &c.rows[1].product};
        const char* names[] = {"SK", "HT", "sp", "SYJ", "YTS", "Snum", "HpNum", "SalTC", "TC", "product"};
        for (int i = 0; i < int(std::size(names)); ++i) {
            if (field == QLatin1String(names[i]))
                *boxes[i] = value;
        }
        // A snapshot of the whole data set, compared after the refusal, shows that a refused
        // closing writes nothing at all.
        const QStringList before = m_p.snapshot();
        const delivery::ClosingResult r = delivery::closeOrder(*m_p.db, c);
        QCOMPARE(int(r.outcome), int(delivery::ClosingOutcome::Refused));
        QCOMPARE(r.message, message);
        QCOMPARE(m_p.snapshot(), before);
    }

    // Blank or empty tickets, deposit, row empties, commission and refund are taken as zero: the
    // line is written with Hpnum 0 and SalTc 0, unlike the 2 that an unedited opened row keeps in
    // closings.
    void blankBoxesCountAsNothing()
    {
        const qint64 id = m_p.addOrder(QStringLiteral("SH1"), QStringLiteral("0001"), QStringLiteral("现金"),
                                       {{kGas, 100, 2}});
        delivery::Closing c = opened(id);
        c.SK = QStringLiteral("200");
        c.sp = c.SYJ = c.YTS = QString();
        // Two spaces, not an empty string, to show that whitespace-only cells are also taken as
        // zero.
        c.rows[0].HpNum = c.rows[0].SalTC = c.rows[0].TC = QStringLiteral("  ");
        c.HT = QStringLiteral("0");
        QCOMPARE(int(delivery::closeOrder(*m_p.db, c).outcome), int(delivery::ClosingOutcome::Closed));
        QCOMPARE(lines(QStringLiteral("SH1")), QStringList{"2|200|0|15KG液化气|0|0"});
        QCOMPARE(order(id), (QStringList{"2", "200", "200", "2", "0", "0", "0", "现金"}));
        // Two cylinders delivered, none back: the customer owes two more.
        QCOMPARE(customer().at(3), QStringLiteral("5"));
    }

    // The same Closing is sent twice; the second call finds the order already closed, and the
    // unchanged snapshot shows that nothing more was written.
    void aSecondClosingIsRefused()
    {
        const qint64 id = m_p.addOrder(QStringLiteral("SH1"), QStringLiteral("0001"), QStringLiteral("现金"),
                                       {{kGas, 100, 2}});
        delivery::Closing c = opened(id);
        c.SK = QStringLiteral("200");
        QCOMPARE(int(delivery::closeOrder(*m_p.db, c).outcome), int(delivery::ClosingOutcome::Closed));
        const QStringList after = m_p.snapshot();
        QCOMPARE(int(delivery::closeOrder(*m_p.db, c).outcome), int(delivery::ClosingOutcome::AlreadyClosed));
        QCOMPARE(m_p.snapshot(), after);
    }

    // Whatever another station did to the order since the window opened,
    // the window's figures are not written over it; printing and
    // dispatching it meanwhile change nothing the closing writes back.
    void anOrderChangedOrGoneSinceOpeningIsNotClosed_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("refused");
        // Like the other refused rows, this changes a figure that the closing writes back or
        // checks.
        QTest::newRow("quantity of a line") << "UPDATE SalesMX SET num = 3, unitprice = 300" << true;
        QTest::newRow("price of a line") << "UPDATE SalesMX SET price = 90, unitprice = 180" << true;
        QTest::newRow("money received") << "UPDATE Sales SET receivemoney = 50" << true;
        QTest::newRow("order total") << "UPDATE Sales SET totlemoney = 190" << true;
        QTest::newRow("payment method") << "UPDATE Sales SET Sal_SKFS = '月结'" << true;
        QTest::newRow("a line added")
            << "INSERT INTO SalesMX (productname, price, num, unitprice, indexflag, KH_NO) "
               "VALUES ('15KG液化气', 100, 1, 100, 'IFSH1', '0001')"
            << true;
        // The only row expected to close: the print state, print time and delivery person are not
        // among the figures the closing compares.
        QTest::newRow("printed and dispatched")
            << "UPDATE Sales SET Odstate = 1, PrintTime = '2024-03-05 10:00:00', Sal_YWY = '小李'" << false;
    }

    // The order starts with Odstate 0, so setting it to 1 is a real change. The refused rows then
    // delete every order and reuse the same Closing to show that a missing order is reported as
    // NoOrder, again with nothing written; the row that closes returns before that part.
    void anOrderChangedOrGoneSinceOpeningIsNotClosed()
    {
        QFETCH(QString, change);
        QFETCH(bool, refused);
        const qint64 id = m_p.addOrder(QStringLiteral("SH1"), QStringLiteral("0001"), QStringLiteral("现金"),
                                       {{kGas, 100, 2}}, {{QStringLiteral("Odstate"), 0}});
        delivery::Closing c = opened(id);
        c.SK = QStringLiteral("200");
        m_p.exec(change);
        QStringList before = m_p.snapshot();
        const delivery::ClosingOutcome outcome = delivery::closeOrder(*m_p.db, c).outcome;
        if (!refused) {
            QCOMPARE(int(outcome), int(delivery::ClosingOutcome::Closed));
            return;
        }
        QCOMPARE(int(outcome), int(delivery::ClosingOutcome::OrderChanged));
        QCOMPARE(m_p.snapshot(), before);

        m_p.exec(QStringLiteral("DELETE FROM Sales"));
        before = m_p.snapshot();
        QCOMPARE(int(delivery::closeOrder(*m_p.db, c).outcome), int(delivery::ClosingOutcome::NoOrder));
        QCOMPARE(m_p.snapshot(), before);
    }

    // The second line is ordered as 2 but delivered as 1, with its amount following to 90. Stock
    // drops by the 2 delivered in all, to 48, and empties rise by the 2 returned, to 12; the order
    // total is 100 + 90 = 190.
    void twoLinesOfOneProductEachMoveStockOnce()
    {
        const qint64 id = m_p.addOrder(QStringLiteral("SH1"), QStringLiteral("0001"), QStringLiteral("现金"),
                                       {{kGas, 100, 1}, {kGas, 90, 2}});
        delivery::Closing c = opened(id);
        c.rows[1].Snum = QStringLiteral("1");
        c.rows[1].HpNum = QStringLiteral("1");
        c.HT = QStringLiteral("2");
        c.SK = QStringLiteral("190");
        QCOMPARE(int(delivery::closeOrder(*m_p.db, c).outcome), int(delivery::ClosingOutcome::Closed));
        QCOMPARE(lines(QStringLiteral("SH1")), (QStringList{"1|100|1|15KG液化气|2|0", "1|90|1|15KG液化气|2|0"}));
        QCOMPARE(stock().mid(0, 2), (QStringList{"48", "12"}));
        QCOMPARE(order(id).mid(0, 4), (QStringList{"2", "190", "190", "2"}));
    }

    // 旧货 was never added as a product, so the window shows no row for it. Its stored line keeps
    // num and unitprice and gets no closing fields, and the order total becomes the gas line
    // alone: 200, not the 230 ordered.
    void aLineWhoseProductIsGoneIsLeftAlone()
    {
        const qint64 id = m_p.addOrder(QStringLiteral("SH1"), QStringLiteral("0001"), QStringLiteral("现金"),
                                       {{QStringLiteral("旧货"), 30, 1}, {kGas, 100, 2}});
        delivery::Closing c = opened(id);
        QCOMPARE(c.rows.size(), 1);
        c.SK = QStringLiteral("200");
        QCOMPARE(int(delivery::closeOrder(*m_p.db, c).outcome), int(delivery::ClosingOutcome::Closed));
        QCOMPARE(lines(QStringLiteral("SH1")), (QStringList{"1|30||||", "2|200|2|15KG液化气|2|0"}));
        QCOMPARE(order(id).at(1), QStringLiteral("200"));
    }

    // The remark adds "重瓶号:" and the full numbers, then "-空瓶号:" and the empty numbers, each only
    // when the entry is not blank. A part that is added keeps its own spaces, as " A01" and "B02 "
    // show.
    void theRemarkGetsTheCylinderNumbers_data()
    {
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("empty");
        QTest::addColumn<QString>("remark");
        QTest::newRow("full only") << "A01 A02" << "" << "上午送重瓶号:A01 A02";
        QTest::newRow("both, untrimmed") << " A01" << "B02 " << "上午送重瓶号: A01-空瓶号:B02 ";
        QTest::newRow("empty only") << "" << "B02" << "上午送-空瓶号:B02";
        QTest::newRow("blanks only") << "  " << " " << "上午送";
    }
    void theRemarkGetsTheCylinderNumbers()
    {
        QFETCH(QString, full);
        QFETCH(QString, empty);
        QFETCH(QString, remark);
        const qint64 id = m_p.addOrder(QStringLiteral("SH1"), QStringLiteral("0001"), QStringLiteral("现金"),
                                       {{kGas, 100, 1}}, {{QStringLiteral("description"), QStringLiteral("上午送")}});
        delivery::Closing c = opened(id);
        c.SK = QStringLiteral("100");
        c.ZPH = full;
        c.KPH = empty;
        QCOMPARE(int(delivery::closeOrder(*m_p.db, c).outcome), int(delivery::ClosingOutcome::Closed));
        QCOMPARE(m_p.scalar(QStringLiteral("SELECT description FROM Sales WHERE Sal_ID = ?"), {id}).toString(), remark);
    }

    // Receiving 40 of 100 would add 60 to the arrears, but a NULL balance stays NULL. Stock is
    // checked after both orders: each one delivers one cylinder, so 50 becomes 48, and empties go
    // from 10 to 12.
    void customersWithoutACardOrWithoutABalance()
    {
        // A balance with no value stays without one.
        m_p.exec(QStringLiteral("UPDATE company SET KH_QK = NULL WHERE KH_NO = '0001'"));
        const qint64 first = m_p.addOrder(QStringLiteral("SH1"), QStringLiteral("0001"), QStringLiteral("现金"),
                                          {{kGas, 100, 1}});
        delivery::Closing c = opened(first);
        c.SK = QStringLiteral("40");
        QCOMPARE(int(delivery::closeOrder(*m_p.db, c).outcome), int(delivery::ClosingOutcome::Closed));
        QCOMPARE(customer(), (QStringList{"", "10", "500", "3", "50", "1", "507", "20"}));

        // An order whose customer number has no card still closes.
        const QStringList cardBefore = customer();
        // Customer 0404 is never added; the order and stock are still written, and customer 0001's
        // figures do not move.
        const qint64 second = m_p.addOrder(QStringLiteral("SH2"), QStringLiteral("0404"), QStringLiteral("现金"),
                                           {{kGas, 100, 1}});
        c = opened(second);
        c.SK = QStringLiteral("100");
        QCOMPARE(int(delivery::closeOrder(*m_p.db, c).outcome), int(delivery::ClosingOutcome::Closed));
        QCOMPARE(order(second).mid(0, 3), (QStringList{"2", "100", "100"}));
        QCOMPARE(stock().mid(0, 2), (QStringList{"48", "12"}));
        QCOMPARE(customer(), cardBefore);
    }

    // A monthly-account order must update the company row, and the trigger aborts any such update.
    // The hook records the steps reached: lines and order, then the failure. The unchanged
    // snapshot and the closed transaction show that those first two writes were rolled back.
    void aRefusedWriteUndoesTheWholeClosing()
    {
        const qint64 id = m_p.addOrder(QStringLiteral("SH1"), QStringLiteral("0001"), QStringLiteral("月结"),
                                       {{kGas, 100, 2}});
        delivery::Closing c = opened(id);
        // The customer's row refuses its update, after the lines and the
        // order have been written.
        m_p.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON company BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QStringList steps;
        delivery::setClosingStepHook([&steps](QStringView s) { steps.append(s.toString()); });
        const QStringList before = m_p.snapshot();
        const delivery::ClosingResult r = delivery::closeOrder(*m_p.db, c);
        QCOMPARE(int(r.outcome), int(delivery::ClosingOutcome::Failed));
        QCOMPARE(steps, (QStringList{"lines", "order"}));
        QVERIFY(r.error.message.contains(QStringLiteral("refused")));
        QCOMPARE(m_p.snapshot(), before);
        QVERIFY(!m_p.db->inTransaction());
    }

    // Customer 0002 has KH_SSTC set to NULL, which the window shows as an empty commission. The
    // gas line's Hpname is changed to the 50KG product before reading, so returnedKind follows
    // Hpname and not the line's product.
    void openingTheWindowReadsTheOrder()
    {
        m_p.addCustomer(QStringLiteral("0002"), QStringLiteral("气票"), {{QStringLiteral("KH_SSTC"), QVariant()}});
        const qint64 id = m_p.addOrder(QStringLiteral("SH230105-0012"), QStringLiteral("0002"), QStringLiteral("现金"),
                                       {{kStove, 260, 1}, {kGas, 110, 3}},
                                       {{QStringLiteral("SP"), 1}});
        m_p.exec(QStringLiteral("UPDATE SalesMX SET Hpname = ? WHERE productname = ?"), {kBigGas, kGas});
        auto read = delivery::readOrderToClose(*m_p.db, id);
        // The outer result says the read itself worked; the inner optional says whether the order
        // exists. An id 100 past the order reads without error but holds no order.
        QVERIFY(read && read->has_value());
        const delivery::OpenOrder& o = **read;
        QCOMPARE(delivery::closeWindowCaption(o), QStringLiteral("回单(订号号:SH230105-0012/客户编号:0002)"));
        QCOMPARE(o.customerMethod, QStringLiteral("气票"));
        QCOMPARE(o.tickets, QStringLiteral("3"));  // 4 ordered, 1 collected before
        QCOMPARE(o.commission, QString());
        QCOMPARE(o.deliveryPerson, QStringLiteral("老王"));
        QCOMPARE(o.lines.size(), 2);
        // The stove line's description comes from the description given to addProduct in init.
        QCOMPARE(o.lines[0].description, QStringLiteral("双眼"));
        QCOMPARE(o.lines[0].returnedKind, kStove);
        QCOMPARE(o.lines[0].returnedCount, QStringLiteral("0"));
        QCOMPARE(o.lines[1].price, QStringLiteral("110"));
        QCOMPARE(o.lines[1].returnedKind, kBigGas);
        QCOMPARE(o.lines[1].returnedCount, QStringLiteral("3"));
        QVERIFY(delivery::readOrderToClose(*m_p.db, id + 100)->has_value() == false);
    }

    // Expectations for the window's amount due and returned empties, computed from the row texts
    // alone. In the first row, 3 x 12.5 = 37.5 less the refund of 0.25 gives 37.25, and 3 empties
    // come back. The rows with blank or non-numeric cells fix how such cells are counted.
    void runningTotals_data()
    {
        // Rows as num|Snum|Price|HpNum|TC.
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("returned");
        QTest::newRow("12.5 x 3 less 0.25") << QStringList{"3|3|12.5|3|0.25"} << "37.25" << "3";
        QTest::newRow("second delivered cleared")
            << QStringList{"2|2|100|2|0", "1||50|1|0", "1|1|30|1|0"} << "200" << "4";
        QTest::newRow("second delivered 0") << QStringList{"2|2|100|2|0", "1|0|50|1|0", "1|1|30|1|0"} << "230" << "4";
        QTest::newRow("refund cleared") << QStringList{"2|2|100|2|", "1|1|50|x|0"} << "50" << "2";
        QTest::newRow("row 0 always taken") << QStringList{"|2|100||0", "2|1|50|2|0"} << "250" << "2";
        QTest::newRow("ordered quantity cleared") << QStringList{"2|2|100|2|0", "|1|50|1|0"} << "250" << "2";
        // The sum of 0.00005 and 0.00010 is 0.00015, which is written as "0.0002" at four places.
        QTest::newRow("rounded to four places") << QStringList{"1|1|0.00005|0|0", "1|1|0.00010|0|0"} << "0.0002" << "0";
    }
    // No database is involved; the rows are built straight from the strings.
    void runningTotals()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, due);
        QFETCH(QString, returned);
        QList<delivery::RowText> texts;
        for (const QString& r : rows) {
            // split keeps empty fields, so "1||50|1|0" yields an empty second field instead of
            // shifting the later ones.
            const QStringList f = r.split(QLatin1Char('|'));
            // The fields are given in the order num, Snum, Price, HpNum, TC, matching the row
            // format noted in runningTotals_data.
            texts.append({f[0], f[1], f[2], f[3], f[4]});
        }
        QCOMPARE(delivery::amountDue(texts), due);
        QCOMPARE(delivery::returnedEmptiesTotal(texts), returned);
    }
};

// Runs the test class with a non-GUI application object.
QTEST_GUILESS_MAIN(TestClosing)
#include "test_closing.moc"
