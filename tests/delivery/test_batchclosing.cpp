// Batch closing of the ticked orders: each order taken as delivered exactly
// as ordered with every returnable unit's empty back, paid by its
// customer's current method; the stop at an order closed already, the
// summary, and the command behind the order grid's "批量回单".
#include "../main/commands_fixture.h"
#include "delivery/batchclosing.h"
#include "delivery/closing.h"
#include "deliverytest.h"

#include <QAction>
#include <QMenu>
#include <QtTest>

using deliverytest::Line;
namespace MsgBoxHook = platform::MsgBoxHook;

namespace {

// The gas product is added as returnable (isHP "1") with kcl 50 and KPS 10. The stove is added
// with isHP "0", kcl 8 and KPS 0.
const QString kGas = QStringLiteral("15KG液化气");
const QString kStove = QStringLiteral("灶具");

// A payment method with the customer and order figures expected after one order is batch-closed.
// The texts are in the column order of customer() and order().
struct MethodCase {
    const char* method;
    // KH_QK, KH_WSSP, KH_QP, KH_zhye, KH_QT, KH_ZJE, KH_ZSL, KH_YJ, KH_YTSL
    QStringList customer;
    // Odstate, Sal_SKFS, totlemoney, TotalNum, receivemoney, HT, SP, SYJ
    QStringList order;
};

// Every customer starts with arrears 100, 10 tickets held, 5 owed, 500
// stored, 4 cylinders owed, deposit 30 for 1 cylinder, no points and
// nothing bought; each order is two returnable units at 100 and a stove at
// 60, taken as a cash order with a deposit of 50 recorded. The closing
// changes neither the order's quantity nor its total, so points and
// quantity bought do not move (they are the save's). The gas-ticket order
// takes two tickets for its cylinders; its stove counts as one ticket owed.
const MethodCase kMethods[] = {
    {"现金", {"100", "10", "5", "500", "4", "0", "0", "30", "1"}, {"2", "现金", "260", "3", "260", "2", "0", "0"}},
    {"微信", {"100", "10", "5", "500", "4", "0", "0", "30", "1"}, {"2", "微信", "260", "3", "260", "2", "0", "0"}},
    {"支付宝", {"100", "10", "5", "500", "4", "0", "0", "30", "1"}, {"2", "支付宝", "260", "3", "260", "2", "0", "0"}},
    {"月结", {"360", "10", "5", "500", "4", "0", "0", "30", "1"}, {"2", "月结", "260", "3", "0", "2", "0", "0"}},
    {"签单", {"360", "10", "5", "500", "4", "0", "0", "30", "1"}, {"2", "签单", "260", "3", "0", "2", "0", "0"}},
    {"储值", {"100", "10", "5", "240", "4", "0", "0", "30", "1"}, {"2", "储值", "260", "3", "0", "2", "0", "0"}},
    {"气票", {"100", "8", "6", "500", "4", "0", "0", "30", "1"}, {"2", "气票", "260", "3", "0", "2", "2", "0"}},
};

} // namespace

// One Program serves all cases. init adds the two products to the emptied tables before each case.
class TestBatchClosing : public QObject {
    Q_OBJECT

    deliverytest::Program m_p;

    qint64 addCustomerOrder(const QString& no, const QString& method)
    {
        // The customer's method comes from the case, but the order is always written as cash, so a
        // closing that used the order's own method would give the wrong figures.
        m_p.addCustomer(no, method,
                        {{QStringLiteral("KH_QK"), 100}, {QStringLiteral("KH_WSSP"), 10}, {QStringLiteral("KH_QP"), 5},
                         {QStringLiteral("KH_zhye"), 500}, {QStringLiteral("KH_QT"), 4}, {QStringLiteral("KH_YJ"), 30},
                         {QStringLiteral("KH_YTSL"), 1}});
        // The order is SH plus the customer number, with two gas units at 100 and one stove at 60
        // (total 260, quantity 3) and SYJ 50.
        return m_p.addOrder(QStringLiteral("SH") + no, no, QStringLiteral("现金"), {{kGas, 100, 2}, {kStove, 60, 1}},
                            {{QStringLiteral("SYJ"), 50}});
    }

    QStringList customer(const QString& no)
    {
        return m_p.figures(QStringLiteral("SELECT KH_QK, KH_WSSP, KH_QP, KH_zhye, KH_QT, KH_ZJE, KH_ZSL, KH_YJ, KH_YTSL "
                                          "FROM company WHERE KH_NO = ?"),
                           {no});
    }

    QStringList order(qint64 id)
    {
        return m_p.figures(QStringLiteral("SELECT Odstate, Sal_SKFS, totlemoney, TotalNum, receivemoney, HT, SP, SYJ "
                                          "FROM Sales WHERE Sal_ID = ?"),
                           {id});
    }

    // num, unitprice, Hpnum, Hpname, SalTc of each line of an order.
    QStringList lines(qint64 orderId)
    {
        QStringList out;
        // Lines are matched to the order through indexflag, in entry order. An unclosed line reads
        // like "2|200|||", because Hpnum, Hpname and SalTc are still null.
        auto rows = m_p.db->query(QStringLiteral("SELECT m.num, m.unitprice, m.Hpnum, m.Hpname, m.SalTc FROM SalesMX m "
                                                 "JOIN Sales s ON s.indexflag = m.indexflag WHERE s.Sal_ID = ? "
                                                 "ORDER BY m.rowid"),
                                  {orderId});
        for (const db::Row& r : *rows) {
            QStringList cells;
            for (const QVariant& v : r.values())
                cells.append(v.isNull() ? QString() : v.typeId() == QMetaType::Double ? QString::number(v.toDouble())
                                                                                     : v.toString());
            out.append(cells.join(QLatin1Char('|')));
        }
        return out;
    }

    // Returns gas kcl, gas KPS, stove kcl and stove KPS, in that order.
    QStringList stock()
    {
        QStringList out = m_p.figures(QStringLiteral("SELECT kcl, KPS FROM product WHERE product = ?"), {kGas});
        out += m_p.figures(QStringLiteral("SELECT kcl, KPS FROM product WHERE product = ?"), {kStove});
        return out;
    }

private slots:
    void initTestCase() { m_p.create(); }
    void cleanupTestCase() { m_p.destroy(); }
    void init()
    {
        m_p.start();
        m_p.addProduct(kGas, 50, 10, QStringLiteral("1"));
        m_p.addProduct(kStove, 8, 0, QStringLiteral("0"));
    }
    void cleanup()
    {
        // A trigger left by a case would refuse the next case's writes, so it is dropped before
        // the shared teardown.
        m_p.exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse"));
        m_p.finish();
    }

    void everyPaymentMethod()
    {
        QList<qint64> ticked;
        QList<qint64> ids;
        // Customers 0001 to 0007 take the methods in table order, and each has one order.
        for (int i = 0; i < int(std::size(kMethods)); ++i) {
            const QString no = QStringLiteral("000") + QString::number(i + 1);
            ids.append(addCustomerOrder(no, QString::fromUtf8(kMethods[i].method)));
            ticked.append(ids.last());
        }
        // All seven are closed. Money 780 is the three instant methods at 260 each. Empties 14 is
        // 7 × 2 gas units. Tickets 2 come from the gas-ticket order.
        const delivery::BatchResult r = delivery::closeBatch(*m_p.db, ticked, 0.5);
        QCOMPARE(r.closed, 7);
        QVERIFY(!r.error);
        QVERIFY(!r.stoppedAtClosedOrder);
        QCOMPARE(delivery::batchSummary(r), QStringLiteral("批量回单完成，总收款：￥780  总回桶：14  总收票：2"));
        for (int i = 0; i < int(std::size(kMethods)); ++i) {
            const QString no = QStringLiteral("000") + QString::number(i + 1);
            // Worked figures: monthly and signed arrears go 100 + 260 = 360, stored value goes 500
            // − 260 = 240, and gas tickets held go 10 − 2 = 8 while owed go 5 + 1 = 6.
            QCOMPARE(customer(no), kMethods[i].customer);
            QCOMPARE(order(ids[i]), kMethods[i].order);
            QCOMPARE(lines(ids[i]), (QStringList{"2|200|2|15KG液化气|0", "1|60|0|灶具|0"}));
        }
        // Full stock falls by every ordered unit; empties come back only
        // for the returnable product.
        QCOMPARE(stock(), (QStringList{"36", "24", "1", "0"}));
    }

    void moneyReceivedAtEntryStaysTheOrders_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("received");
        // receivemoney, KH_QK, KH_zhye after the closing; the customer
        // starts with arrears 100 and 500 stored.
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("summary");
        // Three gas units per order. For example, signed at 105.5 gives a total of 316.5, all
        // received, with arrears unchanged.
        QTest::newRow("signed, all received") << "签单" << 105.5 << 316.5 << QStringList{"316.5", "100", "500"}
                                              << "批量回单完成，总收款：￥0  总回桶：3  总收票：0";
        // 103 × 3 = 309 with 154.5 received. The stored value pays the rest: 500 − 154.5 = 345.5.
        QTest::newRow("stored value, half received") << "储值" << 103.0 << 154.5
                                                     << QStringList{"154.5", "100", "345.5"}
                                                     << "批量回单完成，总收款：￥0  总回桶：3  总收票：0";
        // 300 total with 50 received, so arrears become 100 + 250 = 350.
        QTest::newRow("monthly, part received") << "月结" << 100.0 << 50.0 << QStringList{"50", "350", "500"}
                                                << "批量回单完成，总收款：￥0  总回桶：3  总收票：0";
        QTest::newRow("gas tickets, some money") << "气票" << 100.0 << 20.0 << QStringList{"20", "100", "500"}
                                                 << "批量回单完成，总收款：￥0  总回桶：3  总收票：3";
        // The driver brings back what was still to pay.
        QTest::newRow("cash, part received") << "现金" << 100.0 << 120.0 << QStringList{"300", "100", "500"}
                                             << "批量回单完成，总收款：￥180  总回桶：3  总收票：0";
        QTest::newRow("WeChat, all received") << "微信" << 100.0 << 300.0 << QStringList{"300", "100", "500"}
                                              << "批量回单完成，总收款：￥0  总回桶：3  总收票：0";
        // Money taken beyond the total stays the customer's credit.
        QTest::newRow("Alipay, more received") << "支付宝" << 100.0 << 350.0 << QStringList{"350", "50", "500"}
                                               << "批量回单完成，总收款：￥0  总回桶：3  总收票：0";
    }
    void moneyReceivedAtEntryStaysTheOrders()
    {
        QFETCH(QString, method);
        QFETCH(double, price);
        QFETCH(double, received);
        QFETCH(QStringList, after);
        QFETCH(QString, summary);
        m_p.addCustomer(QStringLiteral("0001"), method,
                        {{QStringLiteral("KH_QK"), 100}, {QStringLiteral("KH_zhye"), 500}});
        const qint64 id = m_p.addOrder(QStringLiteral("SH1"), QStringLiteral("0001"), method, {{kGas, price, 3}},
                                       {{QStringLiteral("receivemoney"), received}});
        const delivery::BatchResult r = delivery::closeBatch(*m_p.db, {id}, 0);
        QCOMPARE(r.closed, 1);
        // receivemoney from the order is followed by arrears and stored value from the customer,
        // then compared with the row's three texts.
        QCOMPARE(m_p.figures(QStringLiteral("SELECT receivemoney FROM Sales WHERE Sal_ID = ?"), {id})
                     + m_p.figures(QStringLiteral("SELECT KH_QK, KH_zhye FROM company WHERE KH_NO = '0001'")),
                 after);
        QCOMPARE(delivery::batchSummary(r), summary);
    }

    void theRunStopsAtAnOrderClosedOrGone_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("closed already") << false;
        QTest::newRow("deleted") << true;
    }
    void theRunStopsAtAnOrderClosedOrGone()
    {
        QFETCH(bool, deleted);
        const qint64 first = addCustomerOrder(QStringLiteral("0001"), QStringLiteral("现金"));
        const qint64 second = addCustomerOrder(QStringLiteral("0002"), QStringLiteral("现金"));
        const qint64 third = addCustomerOrder(QStringLiteral("0003"), QStringLiteral("月结"));
        // The second order is removed, or marked closed (state 2), before the run.
        if (deleted)
            m_p.exec(QStringLiteral("DELETE FROM Sales WHERE Sal_ID = ?"), {second});
        else
            m_p.exec(QStringLiteral("UPDATE Sales SET Odstate = 2 WHERE Sal_ID = ?"), {second});
        const QStringList thirdBefore = order(third);
        const QStringList customerBefore = customer(QStringLiteral("0003"));
        // The run closes the first order and stops at the second. The summary counts only the
        // first: 260 received and 2 empties.
        const delivery::BatchResult r = delivery::closeBatch(*m_p.db, {first, second, third}, 0);
        QCOMPARE(r.closed, 1);
        QVERIFY(r.stoppedAtClosedOrder);
        QCOMPARE(delivery::batchSummary(r), QStringLiteral("批量回单完成，总收款：￥260  总回桶：2  总收票：0"));
        QCOMPARE(order(first).at(0), QStringLiteral("2"));
        // The third order, its customer and its lines are unchanged. Stock moved only by the first
        // order: gas 48/12, stove 7.
        QCOMPARE(order(third), thirdBefore);
        QCOMPARE(customer(QStringLiteral("0003")), customerBefore);
        QCOMPARE(lines(third), (QStringList{"2|200|||", "1|60|||"}));
        QCOMPARE(stock(), (QStringList{"48", "12", "7", "0"}));
    }

    void aNameWithBlanksFindsItsProduct()
    {
        // A line finds its product as every closing finds it, blanks around
        // the name left out, so the cylinders that go out come back as
        // empties instead of being owed.
        m_p.addCustomer(QStringLiteral("0001"), QStringLiteral("月结"));
        // The line's name carries a trailing blank.
        const qint64 id =
            m_p.addOrder(QStringLiteral("SH1"), QStringLiteral("0001"), QStringLiteral("月结"), {{kGas + QLatin1Char(' '), 100, 2}});
        const delivery::BatchResult r = delivery::closeBatch(*m_p.db, {id}, 0);
        QCOMPARE(r.closed, 1);
        QCOMPARE(delivery::batchSummary(r), QStringLiteral("批量回单完成，总收款：￥0  总回桶：2  总收票：0"));
        // Hpname keeps the line's name with its blank. Only the two gas units move stock (48/12),
        // and the stove stays at 8.
        QCOMPARE(lines(id), QStringList{"2|200|2|15KG液化气 |0"});
        QCOMPARE(stock(), (QStringList{"48", "12", "8", "0"}));
        // The customer starts at 0, so monthly arrears become 200 and the other balances stay 0.
        QCOMPARE(customer(QStringLiteral("0001")).mid(0, 5), (QStringList{"200", "0", "0", "0", "0"}));
    }

    void anOrderWithoutACardStillCloses()
    {
        // Customer 0404 is never written. The order still closes with its 1 gas unit returned as
        // HT 1, and the stock moves 49/11.
        const qint64 id = m_p.addOrder(QStringLiteral("SH1"), QStringLiteral("0404"), QStringLiteral("月结"), {{kGas, 100, 1}});
        const delivery::BatchResult r = delivery::closeBatch(*m_p.db, {id}, 1);
        QCOMPARE(r.closed, 1);
        QCOMPARE(order(id), (QStringList{"2", "月结", "100", "1", "0", "1", "0", "0"}));
        QCOMPARE(stock(), (QStringList{"49", "11", "8", "0"}));
    }

    void aRefusedWriteStopsTheRunWithThatOrderUntouched()
    {
        const qint64 first = addCustomerOrder(QStringLiteral("0001"), QStringLiteral("现金"));
        const qint64 second = addCustomerOrder(QStringLiteral("0002"), QStringLiteral("月结"));
        // The trigger aborts any update of customer 0002's card, so the second order's closing
        // fails partway.
        m_p.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON company WHEN old.KH_NO = '0002' "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        const QStringList secondBefore = order(second);
        const delivery::BatchResult r = delivery::closeBatch(*m_p.db, {first, second}, 0);
        QCOMPARE(r.closed, 1);
        QVERIFY(r.error);
        // The failure names the second order. Its figures and lines are as before, so that order's
        // closing left nothing behind.
        QCOMPARE(r.failedOrder, second);
        QCOMPARE(order(second), secondBefore);
        QCOMPARE(lines(second), (QStringList{"2|200|||", "1|60|||"}));
        // Only the first order's goods left stock.
        QCOMPARE(stock(), (QStringList{"48", "12", "7", "0"}));
    }

    void theCommandAsksThenSummarises()
    {
        const qint64 id = addCustomerOrder(QStringLiteral("0001"), QStringLiteral("现金"));
        const QList<app::TickedOrder> ticked{{id, QStringLiteral("SH0001"), QStringLiteral("0001"), QString()}};
        const QStringList before = order(id);

        // Answering Cancel to the OK/Cancel information prompt makes the command return false and
        // leaves the order as it was.
        MsgBoxHook::queueAnswer(platform::vbCancel);
        QVERIFY(!delivery::closeTickedOrders(ticked));
        QCOMPARE(deliverytest::prompts(),
                 QStringList{"只有开单商品全部是设置了需回桶的商品才能进行批量回单，确定继续操作吗？"});
        QCOMPARE(MsgBoxHook::last().style, int(platform::vbOKCancel | platform::vbInformation));
        QCOMPARE(order(id), before);

        MsgBoxHook::clear();
        MsgBoxHook::queueAnswer(platform::vbOK);
        // After OK, the order is closed with the one-order summary, and the shared connection is
        // gone once the command returns.
        QVERIFY(delivery::closeTickedOrders(ticked));
        QCOMPARE(deliverytest::prompts(),
                 (QStringList{"只有开单商品全部是设置了需回桶的商品才能进行批量回单，确定继续操作吗？",
                              "批量回单完成，总收款：￥260  总回桶：2  总收票：0"}));
        QCOMPARE(order(id).at(0), QStringLiteral("2"));
        QVERIFY(!app::shared().Conn);

        // Nothing ticked: the totals are all 0.
        MsgBoxHook::clear();
        MsgBoxHook::queueAnswer(platform::vbOK);
        // An empty list still asks first and reports zero totals.
        QVERIFY(delivery::closeTickedOrders({}));
        QCOMPARE(MsgBoxHook::last().prompt, QStringLiteral("批量回单完成，总收款：￥0  总回桶：0  总收票：0"));
    }

    void theCommandTellsAFailure()
    {
        const qint64 id = addCustomerOrder(QStringLiteral("0001"), QStringLiteral("月结"));
        // This trigger refuses every customer update, so the only ticked order fails.
        m_p.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON company BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        MsgBoxHook::queueAnswer(platform::vbOK);
        QVERIFY(delivery::closeTickedOrders({{id, QStringLiteral("SH0001"), QStringLiteral("0001"), QString()}}));
        const QStringList shown = deliverytest::prompts();
        // Three prompts appear: the confirmation, the failure naming SH0001 followed by the
        // database's message, and a zero summary. The order stays in state 1.
        QCOMPARE(shown.size(), 3);
        QVERIFY(shown[1].startsWith(QStringLiteral("订单SH0001回单未能保存，此单及其后的订单都没有改动。\n")));
        QCOMPARE(shown[2], QStringLiteral("批量回单完成，总收款：￥0  总回桶：0  总收票：0"));
        QCOMPARE(order(id).at(0), QStringLiteral("1"));
    }

    void theOrderGridMenuClosesTheTickedOrdersAndRefreshes()
    {
        // The main window itself, on a data set of its own.
        m_p.finish();
        CommandsFixture fx;
        fx.startWith(QStringLiteral("per=1;b_cust=1;"));
        fx.addCustomer(QStringLiteral("0001"), {{QStringLiteral("KH_SKFS"), QStringLiteral("月结")}});
        fx.addOrder(QStringLiteral("A"), QStringLiteral("0001"), QStringLiteral("2026-06-30 09:00:00"),
                    {{QStringLiteral("totlemoney"), 120}, {QStringLiteral("receivemoney"), 0}});
        fx.addOrder(QStringLiteral("B"), QStringLiteral("0001"), QStringLiteral("2026-06-30 09:01:00"),
                    {{QStringLiteral("totlemoney"), 80}, {QStringLiteral("receivemoney"), 0}});
        fx.setRange(QStringLiteral("2026-06-30"), QStringLiteral("2026-06-30"));
        fx.frm->Command8_Click();
        // Only order A is ticked.
        fx.pressOrderRow(fx.orderRow(QStringLiteral("A")));
        MsgBoxHook::clear();
        MsgBoxHook::queueAnswer(platform::vbOK);
        fx.frm->munplhd->trigger();
        // The second prompt is the summary. A monthly order brings in no money, and it has no
        // returnable lines.
        QCOMPARE(CommandsFixture::prompts().value(1), QStringLiteral("批量回单完成，总收款：￥0  总回桶：0  总收票：0"));
        QCOMPARE(fx.db->scalar(QStringLiteral("SELECT Odstate FROM Sales WHERE Sal_NO = 'A'"))->toInt(), 2);
        QCOMPARE(fx.db->scalar(QStringLiteral("SELECT Odstate FROM Sales WHERE Sal_NO = 'B'"))->toInt(), 1);
        // Only A is closed: its 120 goes onto the customer's arrears, and B stays open.
        QCOMPARE(fx.db->scalar(QStringLiteral("SELECT KH_QK FROM company WHERE KH_NO = '0001'"))->toDouble(), 120.0);
        // The refresh rebuilt the grid: the closed order sorts last, unticked.
        QCOMPARE(CommandsFixture::column(fx.orders(), 2), (QStringList{"B", "A"}));
        // Both tick cells are empty after the refresh.
        QCOMPARE(CommandsFixture::column(fx.orders(), 0), (QStringList{"", ""}));
        fx.finish();
    }
};

QTEST_MAIN(TestBatchClosing)
#include "test_batchclosing.moc"
