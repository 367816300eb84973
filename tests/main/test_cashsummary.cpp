// The cash summary line under the order grid: money in and out of the cash
// journal and the cylinders returned through it, over the date range and
// for one operator or all.
#include "app/lists.h"
#include "mainwindow_fixture.h"

#include <QComboBox>
#include <QLabel>

using app::shared;

// Each test that needs the window calls startWindow itself, and cleanup closes it again, so every
// test starts from a fresh program folder and fresh shared variables.
class TestCashSummary : public QObject {
    Q_OBJECT

    MainWindowFixture m_fx;

    // Writes one cash-journal row through the fixture, so a row that cannot be written ends the
    // test program. The default customer 0007 is the one startWindow creates.
    void addEntry(const QString& when, const QString& item, double amount, double cylinders,
                  const QString& operatorName = QStringLiteral("system"), const QString& customer = QStringLiteral("0007"))
    {
        m_fx.insert(QStringLiteral("XJMX"), {{QStringLiteral("KH_NO"), customer},
                                             {QStringLiteral("FSDate"), when},
                                             {QStringLiteral("XJitemName"), item},
                                             {QStringLiteral("XJJE"), amount},
                                             {QStringLiteral("XJTTSL"), cylinders},
                                             {QStringLiteral("XJCZZ"), operatorName}});
    }
    // Puts the text straight into the operator box's edit field instead of picking an item,
    // recomputes the summary and reads the label back, so the tests see how typed blanks and
    // quotes are matched.
    QString summaryFor(const QString& operatorText)
    {
        m_fx.frm->czz->setEditText(operatorText);
        app::LoadCashSummary();
        return m_fx.frm->RepXJCR->text();
    }
    // The operator list gets a blank entry and two names, and the range is the two days 2026-06-01
    // to 2026-06-02, which the rows of the tests are placed around.
    void startWindow()
    {
        m_fx.start();
        m_fx.insert(QStringLiteral("company"),
                    {{QStringLiteral("KH_NO"), QStringLiteral("0007")}, {QStringLiteral("KH_KH"), QStringLiteral("王一")}});
        m_fx.frm->czz->addItems({QString(), QStringLiteral("system"), QStringLiteral("张三")});
        m_fx.setRange(QStringLiteral("2026-06-01"), QStringLiteral("2026-06-02"));
    }

private slots:
    // cashItems never loads the window, so stop runs only when a window is there.
    void cleanup()
    {
        if (m_fx.frm)
            m_fx.stop();
    }

    // Money-in items count with sign 1, refunds and payments out with -1, and any other text,
    // including none, with 0.
    void cashItems_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("sign");
        QTest::newRow("deposit taken") << "收押金" << 1;
        QTest::newRow("monthly payment") << "收月结款" << 1;
        QTest::newRow("ticket payment") << "收气票款" << 1;
        QTest::newRow("ticket top-up") << "充气票款" << 1;
        QTest::newRow("other money in") << "收其它款" << 1;
        QTest::newRow("deposit refunded") << "退押金" << -1;
        QTest::newRow("other money out") << "付其它款" << -1;
        QTest::newRow("any other item") << "退瓶" << 0;
        QTest::newRow("no item") << "" << 0;
    }
    void cashItems()
    {
        QFETCH(QString, item);
        QFETCH(int, sign);
        QCOMPARE(app::cashItemSign(item), sign);
        // With an amount of 80 the net is 80, -80 or 0 by the item's sign; for example, 退押金 puts
        // 80 in moneyOut for a net of -80.
        app::CashTotals totals;
        totals.add(item, 80, 2);
        QCOMPARE(totals.moneyIn - totals.moneyOut, 80.0 * sign);
        QCOMPARE(totals.returnedCylinders, 2.0);  // counted whatever the item
    }

    void anEmptyRangeReadsZero()
    {
        startWindow();
        QCOMPARE(summaryFor(QString()), QStringLiteral("其它收入:￥0 元    其它回瓶:0"));
        // The summary leaves no connection behind in the shared variables.
        QVERIFY(!shared().Conn);
    }

    void moneyInLessMoneyOutAndEveryReturnedCylinder()
    {
        startWindow();
        addEntry(QStringLiteral("2026-06-01 09:00:00"), QStringLiteral("收押金"), 200, 0);
        addEntry(QStringLiteral("2026-06-01 10:00:00"), QStringLiteral("退押金"), 50, 1);
        addEntry(QStringLiteral("2026-06-01 11:00:00"), QStringLiteral("退瓶"), 999, 2);
        addEntry(QStringLiteral("2026-06-02 11:00:00"), QStringLiteral("收其它款"), 0.5, 0);
        // A journal row of a customer number that no customer has.
        addEntry(QStringLiteral("2026-06-02 12:00:00"), QStringLiteral("收押金"), 1000, 5, QStringLiteral("system"),
                 QStringLiteral("9999"));
        // Net money is 200 in, less 50 out, plus 0.5 in, giving 150.5; the 999 of 退瓶 has sign 0
        // and adds nothing. Cylinders 0+1+2+0 give 3, and the row of customer 9999 is left out of
        // both figures.
        QCOMPARE(summaryFor(QString()), QStringLiteral("其它收入:￥150.5 元    其它回瓶:3"));
    }

    void oneOperatorOrAll()
    {
        startWindow();
        addEntry(QStringLiteral("2026-06-01 09:00:00"), QStringLiteral("收押金"), 200, 1, QStringLiteral("system"));
        addEntry(QStringLiteral("2026-06-01 10:00:00"), QStringLiteral("收月结款"), 30, 2, QStringLiteral("张三"));
        addEntry(QStringLiteral("2026-06-01 11:00:00"), QStringLiteral("收月结款"), 7, 4, QStringLiteral("O'Neil"));
        // With every operator the totals are 200+30+7 = 237 and 1+2+4 = 7 cylinders.
        QCOMPARE(summaryFor(QString()), QStringLiteral("其它收入:￥237 元    其它回瓶:7"));
        QCOMPARE(summaryFor(QStringLiteral("张三")), QStringLiteral("其它收入:￥30 元    其它回瓶:2"));
        // Blanks around a name are dropped, a quote is matched as part of the name, and blanks
        // alone read as every operator.
        QCOMPARE(summaryFor(QStringLiteral("  system ")), QStringLiteral("其它收入:￥200 元    其它回瓶:1"));
        QCOMPARE(summaryFor(QStringLiteral("O'Neil")), QStringLiteral("其它收入:￥7 元    其它回瓶:4"));
        QCOMPARE(summaryFor(QStringLiteral("   ")), QStringLiteral("其它收入:￥237 元    其它回瓶:7"));
    }

    // The range runs from the start day's midnight up to and including midnight after the end day,
    // so 2026-06-03 00:00:00 is counted and one second later is not.
    void rangeBoundaries_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<bool>("counted");
        QTest::newRow("the start day's midnight") << "2026-06-01 00:00:00" << true;
        QTest::newRow("the day before") << "2026-05-31 23:59:59" << false;
        QTest::newRow("the end day, late") << "2026-06-02 23:59:59" << true;
        QTest::newRow("midnight after the end day") << "2026-06-03 00:00:00" << true;
        QTest::newRow("a second later") << "2026-06-03 00:00:01" << false;
    }
    void rangeBoundaries()
    {
        QFETCH(QString, when);
        QFETCH(bool, counted);
        startWindow();
        addEntry(when, QStringLiteral("收押金"), 100, 1);
        QCOMPARE(summaryFor(QString()), counted ? QStringLiteral("其它收入:￥100 元    其它回瓶:1")
                                                : QStringLiteral("其它收入:￥0 元    其它回瓶:0"));
    }

    void aFailingSelectLeavesTheLine()
    {
        startWindow();
        addEntry(QStringLiteral("2026-06-01 09:00:00"), QStringLiteral("收押金"), 200, 0);
        const QString before = summaryFor(QString());
        // Dropping the journal table makes the summary's select fail; the label keeps the text it
        // had, and no connection is left in the shared variables.
        QVERIFY(m_fx.db->exec(QStringLiteral("DROP TABLE XJMX")));
        QCOMPARE(summaryFor(QString()), before);
        QVERIFY(!shared().Conn);
    }
};

// A full application object is used, since the tests load the main window's widgets.
QTEST_MAIN(TestCashSummary)
#include "test_cashsummary.moc"
