// The order grid: ticks by left presses, the sort by header presses with its
// marks, the pop-up menu on a right press, and the close-order command's
// check of the ticked order.
#include "commands_fixture.h"
#include "delivery/frmSK.h"
#include "main/commands.h"

#include "platform/units.h"

#include <QMenu>
#include <QMenuBar>

using app::shared;
namespace MsgBoxHook = platform::MsgBoxHook;

namespace {
// The text column 0 shows for a ticked order; an unticked row shows an empty string.
const QString kTick = QStringLiteral("√");
}

// Each test starts a fresh window with two customers and adds its own orders, all dated the same
// day so one load shows them.
class TestTicks : public QObject {
    Q_OBJECT

    CommandsFixture m_fx;

    // Sets both ends of the date range to that one day, then runs the Command8 handler, which
    // loads the order grid.
    void loadToday()
    {
        m_fx.setRange(QStringLiteral("2026-06-30"), QStringLiteral("2026-06-30"));
        m_fx.frm->Command8_Click();
    }
    // Column 0 holds the tick marks and column 2 the order numbers.
    QStringList ticks() { return CommandsFixture::column(m_fx.orders(), 0); }
    QStringList orderNumbers() { return CommandsFixture::column(m_fx.orders(), 2); }

private slots:
    void init()
    {
        m_fx.startWith(QStringLiteral("per=1;b_cust=1;"));
        // Two customers with different names give the name sort below something to order.
        m_fx.addCustomer(QStringLiteral("0001"), {{QStringLiteral("KH_KH"), QStringLiteral("乙客户")}});
        m_fx.addCustomer(QStringLiteral("0002"), {{QStringLiteral("KH_KH"), QStringLiteral("甲客户")}});
    }
    void cleanup() { m_fx.finish(); }

    // The three values are cell texts as the grid shows them; a tick is allowed only when returns
    // and tickets read as numbers of 0 or more and the quantity cell is not empty.
    void mayTick_data()
    {
        QTest::addColumn<QString>("returned");
        QTest::addColumn<QString>("tickets");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<bool>("may");
        QTest::newRow("nothing returned, 2 delivered") << "0" << "0" << "2" << true;
        QTest::newRow("returns and tickets") << "3" << "1.5" << "1" << true;
        QTest::newRow("returned empties below 0") << "-1" << "0" << "2" << false;
        QTest::newRow("tickets below 0") << "0" << "-0.5" << "2" << false;
        // A quantity of 0 shows as empty text, so this row stands for an order of nothing.
        QTest::newRow("quantity 0 shows empty") << "0" << "0" << "" << false;
        QTest::newRow("no number") << "x" << "0" << "2" << false;
        QTest::newRow("empty returns") << "" << "0" << "2" << false;
    }
    void mayTick()
    {
        QFETCH(QString, returned);
        QFETCH(QString, tickets);
        QFETCH(QString, quantity);
        QFETCH(bool, may);
        QCOMPARE(mainwin::mayTickOrder(returned, tickets, quantity), may);
    }

    void leftPressTicksAndUnticks()
    {
        m_fx.addOrder(QStringLiteral("A"), QStringLiteral("0001"), QStringLiteral("2026-06-30 09:00:00"),
                      {{QStringLiteral("TotalNum"), 2}});
        loadToday();
        m_fx.pressOrderRow(0);
        QCOMPARE(ticks(), QStringList{kTick});
        QCOMPARE(m_fx.frm->datagrid3->currentIndex().row(), 0);
        QCOMPARE(m_fx.frm->datagrid3->currentIndex().column(), 2);  // the pressed column stays current
        m_fx.pressOrderRow(0);
        QCOMPARE(ticks(), QStringList{QString()});
    }

    void rowsThatMayNotBeTickedStayUnticked()
    {
        // A negative HT value and a zero TotalNum each make their row refuse a tick.
        m_fx.addOrder(QStringLiteral("NEG"), QStringLiteral("0001"), QStringLiteral("2026-06-30 09:00:00"),
                      {{QStringLiteral("HT"), -1}});
        m_fx.addOrder(QStringLiteral("ZERO"), QStringLiteral("0001"), QStringLiteral("2026-06-30 09:01:00"),
                      {{QStringLiteral("TotalNum"), 0}});
        loadToday();
        m_fx.pressOrderRow(m_fx.orderRow(QStringLiteral("NEG")));
        m_fx.pressOrderRow(m_fx.orderRow(QStringLiteral("ZERO")));
        QCOMPARE(ticks(), (QStringList{QString(), QString()}));
        // The refusal is silent: no message box is shown.
        QCOMPARE(MsgBoxHook::count(), 0);
    }

    // Ticking does not check the order's state; a closed order (Odstate 2) is refused only later,
    // by the close command.
    void aClosedOrderCanBeTicked()
    {
        m_fx.addOrder(QStringLiteral("C"), QStringLiteral("0001"), QStringLiteral("2026-06-30 09:00:00"),
                      {{QStringLiteral("Odstate"), 2}});
        loadToday();
        m_fx.pressOrderRow(0);
        QCOMPARE(ticks(), QStringList{kTick});
    }

    void headerPressesSortAlternatelyWithOneMark()
    {
        m_fx.addOrder(QStringLiteral("N1"), QStringLiteral("0001"), QStringLiteral("2026-06-30 09:00:00"),
                      {{QStringLiteral("totlemoney"), 90}});
        m_fx.addOrder(QStringLiteral("N2"), QStringLiteral("0002"), QStringLiteral("2026-06-30 09:01:00"),
                      {{QStringLiteral("totlemoney"), 100}});
        m_fx.addOrder(QStringLiteral("N3"), QStringLiteral("0001"), QStringLiteral("2026-06-30 09:02:00"),
                      {{QStringLiteral("totlemoney"), 12.5}});
        loadToday();
        const int total = m_fx.orders()->columnIndex(QStringLiteral("总金额"));
        const int name = m_fx.orders()->columnIndex(QStringLiteral("客户名称"));
        // N2 is ticked before sorting so the test can see that the tick moves with its row.
        m_fx.pressOrderRow(m_fx.orderRow(QStringLiteral("N2")));  // a tick travels with its row

        m_fx.pressOrderHeader(total);
        // By value 12.5 < 90 < 100 gives N3, N1, N2; compared as text, "100" would come before
        // "12.5" and "90".
        QCOMPARE(orderNumbers(), (QStringList{"N3", "N1", "N2"}));  // by value, not as text
        QCOMPARE(m_fx.orders()->caption(total), QStringLiteral("↓总金额"));
        QCOMPARE(ticks(), (QStringList{QString(), QString(), kTick}));

        // A second press on the same header reverses the order and turns the mark to ↑.
        m_fx.pressOrderHeader(total);
        QCOMPARE(orderNumbers(), (QStringList{"N2", "N1", "N3"}));
        QCOMPARE(m_fx.orders()->caption(total), QStringLiteral("↑总金额"));

        m_fx.pressOrderHeader(total);
        QCOMPARE(m_fx.orders()->caption(total), QStringLiteral("↓总金额"));

        // Pressing another header sorts by that column and removes the mark from the previous one,
        // so only one caption ever carries a mark.
        m_fx.pressOrderHeader(name);
        QCOMPARE(m_fx.orders()->caption(total), QStringLiteral("总金额"));
        QCOMPARE(m_fx.orders()->caption(name), QStringLiteral("↓客户名称"));
        QCOMPARE(CommandsFixture::column(m_fx.orders(), name).first(), QStringLiteral("乙客户"));
        QCOMPARE(ticks().count(kTick), 1);
        // The current column follows the pressed header.
        QCOMPARE(m_fx.frm->datagrid3->currentIndex().column(), name);
        // the widths the loader gave stay: the key column stays hidden
        QVERIFY(m_fx.frm->datagrid3->columnWidth(1) <= 2);
        QVERIFY(m_fx.frm->datagrid3->columnWidth(total) > 10);

        // any reload clears ticks and marks
        loadToday();
        // Any reload clears ticks and marks.
        QCOMPARE(m_fx.orders()->caption(name), QStringLiteral("客户名称"));
        QCOMPARE(ticks().count(kTick), 0);
    }

    // The press lands 40 pixels past the right edge of the last column, converted to twips because
    // the handler takes twips; the captions stay unchanged, so nothing was sorted.
    void aPressRightOfTheLastColumnSortsNothing()
    {
        m_fx.addOrder(QStringLiteral("N1"), QStringLiteral("0001"), QStringLiteral("2026-06-30 09:00:00"));
        loadToday();
        QHeaderView* header = m_fx.frm->datagrid3->horizontalHeader();
        const int last = m_fx.orders()->columnCount() - 1;
        const int rightEdge = header->sectionViewportPosition(last) + header->sectionSize(last);
        const QStringList before = m_fx.orders()->captions();
        m_fx.frm->datagrid3_MouseDown(1, 0, platform::pixelsToTwips(header->x() + rightEdge + 40),
                                      platform::pixelsToTwips(header->y() + 2));
        QCOMPARE(m_fx.orders()->captions(), before);
    }

    // The pop-up opens after the press returns, hence the wait of up to two seconds.
    void rightPressOpensThePopUpAndKeepsRowAndTicks()
    {
        m_fx.addOrder(QStringLiteral("N1"), QStringLiteral("0001"), QStringLiteral("2026-06-30 09:00:00"));
        m_fx.addOrder(QStringLiteral("N2"), QStringLiteral("0001"), QStringLiteral("2026-06-30 09:01:00"));
        loadToday();
        m_fx.pressOrderRow(0);
        m_fx.pressOrderRow(1, Qt::RightButton);
        QTRY_VERIFY_WITH_TIMEOUT(m_fx.frm->sssssright->isVisible(), 2000);
        m_fx.frm->sssssright->hide();
        // A right press neither moves the current row to the pressed row nor changes any tick.
        QCOMPARE(m_fx.frm->datagrid3->currentIndex().row(), 0);
        QCOMPARE(ticks(), (QStringList{kTick, QString()}));

        // on the header it opens the menu and sorts as well
        m_fx.pressOrderHeader(2, Qt::RightButton);
        QTRY_VERIFY_WITH_TIMEOUT(m_fx.frm->sssssright->isVisible(), 2000);
        m_fx.frm->sssssright->hide();
        QCOMPARE(m_fx.orders()->caption(2), QStringLiteral("↓NO"));
    }

    void popUpItemsInMenuOrder()
    {
        QStringList names;
        for (QAction* a : m_fx.frm->sssssright->actions())
            names.append(a->objectName() + QLatin1Char(' ') + a->text());
        QCOMPARE(names, (QStringList{"mnupaidan 派单", "munplpd 批量派单", "mnusk2 回单", "munplhd 批量回单",
                                     "alxplprint 按路线批量打印", "exportsaleeee 导出销售列表"}));
        QVERIFY(!m_fx.frm->menuBar()->actions().contains(m_fx.frm->sssssright->menuAction()));
    }

    // The first ticked order's state decides, not the current row's: state 2 refuses, while 0 and
    // 1 open the close form.
    void closeOrderChecksTheFirstTickedOrder_data()
    {
        QTest::addColumn<int>("tickedState");
        QTest::addColumn<int>("currentState");
        QTest::addColumn<bool>("opens");
        QTest::newRow("ticked open, current closed") << 1 << 2 << true;
        QTest::newRow("ticked closed, current open") << 2 << 0 << false;
        QTest::newRow("ticked unprinted") << 0 << 0 << true;
    }
    void closeOrderChecksTheFirstTickedOrder()
    {
        QFETCH(int, tickedState);
        QFETCH(int, currentState);
        QFETCH(bool, opens);
        m_fx.addOrder(QStringLiteral("T"), QStringLiteral("0001"), QStringLiteral("2026-06-30 09:00:00"),
                      {{QStringLiteral("Odstate"), tickedState}});
        m_fx.addOrder(QStringLiteral("C"), QStringLiteral("0001"), QStringLiteral("2026-06-30 09:01:00"),
                      {{QStringLiteral("Odstate"), currentState}});
        loadToday();
        m_fx.pressOrderRow(m_fx.orderRow(QStringLiteral("T")));
        // Selecting C makes it the current row without ticking it.
        m_fx.selectRow(m_fx.frm->datagrid3, m_fx.orderRow(QStringLiteral("C")));
        m_fx.frm->mnusk2->trigger();
        QCOMPARE(app::forms::isLoaded<frmSK>(), opens);
        if (!opens) {
            QCOMPARE(CommandsFixture::prompts(), QStringList{"此单已回，请不要多次回单，如果订单有错误，请直接修改"});
            QCOMPARE(MsgBoxHook::last().style, int(platform::vbInformation));
            QCOMPARE(MsgBoxHook::last().title, QStringLiteral("TalvoOrvane"));
        } else {
            QCOMPARE(MsgBoxHook::count(), 0);
        }
        // The shared connection is released whether or not the form opened.
        QVERIFY(!shared().Conn);  // released
    }

    // The order is closed in the database after the grid was loaded; the command reads the state
    // when it runs, so it refuses although the grid still shows the order as open.
    void closeOrderReadsTheStateNowNotAtTheLastLoad()
    {
        const qint64 id = m_fx.addOrder(QStringLiteral("T"), QStringLiteral("0001"), QStringLiteral("2026-06-30 09:00:00"));
        loadToday();
        m_fx.pressOrderRow(0);
        QVERIFY(m_fx.db->exec("update Sales set Odstate=2 where Sal_ID=?", {id}));  // closed at another workstation
        m_fx.frm->mnusk->trigger();
        QVERIFY(!app::forms::isLoaded<frmSK>());
        QCOMPARE(MsgBoxHook::last().prompt, QStringLiteral("此单已回，请不要多次回单，如果订单有错误，请直接修改"));
    }

    // Two refusals in turn: first with no tick at all, then with the ticked order deleted from the
    // database.
    void closeOrderOfADeletedOrNoTickedOrderOpensNothing()
    {
        const qint64 id = m_fx.addOrder(QStringLiteral("T"), QStringLiteral("0001"), QStringLiteral("2026-06-30 09:00:00"));
        loadToday();
        m_fx.frm->mnusk_Click();
        QCOMPARE(MsgBoxHook::last().prompt, QStringLiteral("未选中订单，请重新勾选订单后，再按回单按钮"));
        m_fx.pressOrderRow(0);
        QVERIFY(m_fx.db->exec("delete from Sales where Sal_ID=?", {id}));
        m_fx.frm->mnusk_Click();
        QCOMPARE(MsgBoxHook::last().prompt, QStringLiteral("此订单已不存在，可能已经被删除，请刷新订单列表"));
        QVERIFY(!app::forms::isLoaded<frmSK>());
    }
};

QTEST_MAIN(TestTicks)
#include "test_ticks.moc"
