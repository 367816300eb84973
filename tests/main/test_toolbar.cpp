// The toolbar: its buttons by position and key, and what each button
// refuses before it runs its command.
#include "commands_fixture.h"
#include "customers/KHAdd.h"
#include "customers/KHadd_big.h"
#include "delivery/Paidan.h"
#include "delivery/backstore.h"
#include "delivery/frmSK.h"
#include "goods/frmJHd.h"

#include <QAction>
#include <QToolBar>

using app::shared;
namespace MsgBoxHook = platform::MsgBoxHook;

// Each test starts a window with the rights given in init and presses buttons through the
// toolbar's own signal.
class TestToolbar : public QObject {
    Q_OBJECT

    CommandsFixture m_fx;

    // Looks up a button by its key, the text each button holds in data() and objectName().
    void click(const char* key)
    {
        QAction* button = m_fx.frm->toolbarButton(QString::fromLatin1(key));
        QVERIFY(button);
        // The toolbar's own click path, as a press on the button would take.
        emit m_fx.frm->Toolbar1->actionTriggered(button);
    }

    // Five open orders, N1 to N5 top to bottom; rows 3 and 5 ticked.
    void twoOrdersTicked()
    {
        m_fx.addCustomer(QStringLiteral("0001"));
        // Minutes run 6 - i, so N1 is at 09:05 and N5 at 09:01; the grid lists N1 first, newest on
        // top.
        for (int i = 1; i <= 5; ++i)
            m_fx.addOrder(QStringLiteral("N%1").arg(i), QStringLiteral("0001"),
                          QStringLiteral("2026-06-30 09:0%1:00").arg(6 - i));
        m_fx.setRange(QStringLiteral("2026-06-30"), QStringLiteral("2026-06-30"));
        m_fx.frm->Command8_Click();
        QCOMPARE(CommandsFixture::column(m_fx.orders(), 2), (QStringList{"N1", "N2", "N3", "N4", "N5"}));
        // Rows are counted from 0, so 2 and 4 are the third and fifth rows.
        m_fx.pressOrderRow(2);
        m_fx.pressOrderRow(4);
    }

private slots:
    // All four rights are granted, so every command may run unless a test removes one.
    void init() { m_fx.startWith(QStringLiteral("per=1;d_cust=1;a_chan=1;b_cust=1;")); }
    void cleanup() { m_fx.finish(); }

    // Buttons are numbered 1 to 8; positions 0 and 9 return no button.
    void buttonsByPositionWithTheirKeysAndCaptions()
    {
        const QStringList expected = {"export 导出到Excel", "bumAddCust 新建客户", "del 删除客户", "refresh 界面刷新",
                                      "edit 派单",          "sk 回单",            "jh 开进货单", "gys 销售退货"};
        QStringList shown;
        for (int i = 1; i <= 8; ++i) {
            QAction* b = m_fx.frm->toolbarButton(i);
            QVERIFY(b);
            QCOMPARE(b->objectName(), b->data().toString());
            shown.append(b->data().toString() + QLatin1Char(' ') + b->text());
        }
        QCOMPARE(shown, expected);
        QVERIFY(!m_fx.frm->toolbarButton(9));
        QVERIFY(!m_fx.frm->toolbarButton(0));
        QCOMPARE(m_fx.frm->Toolbar1->actions().size(), 8);
    }

    void dispatchAndCloseWithoutATickedOrder_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("message");
        QTest::newRow("dispatch") << "edit" << "未选中订单，请重新勾选订单后，再按派单按钮";
        QTest::newRow("close") << "sk" << "未选中订单，请重新勾选订单后，再按回单按钮";
    }
    // A current row without a tick counts as nothing chosen, so dispatch and close both refuse
    // with an OK-only box and open no form.
    void dispatchAndCloseWithoutATickedOrder()
    {
        QFETCH(QString, key);
        QFETCH(QString, message);
        m_fx.addCustomer(QStringLiteral("0001"));
        m_fx.addOrder(QStringLiteral("N1"), QStringLiteral("0001"), QStringLiteral("2026-06-30 09:00:00"));
        m_fx.setRange(QStringLiteral("2026-06-30"), QStringLiteral("2026-06-30"));
        m_fx.frm->Command8_Click();
        m_fx.selectRow(m_fx.frm->datagrid3, 0);  // a current row is no tick
        click(key.toLatin1().constData());
        QCOMPARE(CommandsFixture::prompts(), QStringList{message});
        QCOMPARE(MsgBoxHook::last().style, int(platform::vbOKOnly));
        QCOMPARE(MsgBoxHook::last().title, QStringLiteral("TalvoOrvane"));
        QVERIFY(!app::forms::isLoaded<Paidan>());
        QVERIFY(!app::forms::isLoaded<frmSK>());
    }

    // With two rows ticked, dispatch opens its form at once, with no message.
    void dispatchOpensWithTicksInRowsThreeAndFive()
    {
        twoOrdersTicked();
        QCOMPARE(CommandsFixture::column(m_fx.orders(), 0).count(QStringLiteral("√")), 2);
        click("edit");
        QCOMPARE(MsgBoxHook::count(), 0);
        QVERIFY(app::forms::isLoaded<Paidan>());
        QVERIFY(app::forms::existing<Paidan>()->isVisible());
    }

    // N3, in row 3, is the first ticked order; closing it makes the command refuse, even though
    // the current row 0 holds the open N1.
    void closeRefusesAClosedTickedOrder()
    {
        twoOrdersTicked();
        QVERIFY(m_fx.db->exec("update Sales set Odstate=2 where Sal_NO='N3'"));  // the first ticked one
        m_fx.selectRow(m_fx.frm->datagrid3, 0);
        click("sk");
        QCOMPARE(CommandsFixture::prompts(), QStringList{"此单已回，请不要多次回单，如果订单有错误，请直接修改"});
        QVERIFY(!app::forms::isLoaded<frmSK>());
    }

    void closeOpensForAnOpenTickedOrder()
    {
        twoOrdersTicked();
        click("sk");
        QVERIFY(app::forms::isLoaded<frmSK>());
    }

    // Each row drops one right: deleting needs d_cust, a purchase needs a_chan, export needs per;
    // the refusal is a critical box with its own title.
    void refusalsWithoutTheRights_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::newRow("delete without d_cust") << "del" << "per=1;a_chan=1;b_cust=1;" << "您无权删除客户资料"
                                               << "客户资料";
        QTest::newRow("purchase without a_chan") << "jh" << "per=1;d_cust=1;b_cust=1;" << "您无权开进货单"
                                                 << "增加资料";
        QTest::newRow("export without per") << "export" << "d_cust=1;a_chan=1;b_cust=1;" << "您无权导出客户资料"
                                            << "导出资料";
    }
    void refusalsWithoutTheRights()
    {
        QFETCH(QString, key);
        QFETCH(QString, rights);
        QFETCH(QString, message);
        QFETCH(QString, title);
        // The rights are set before the customer grid loads and before the click.
        shared().UserRights = rights;
        m_fx.addCustomer(QStringLiteral("0001"));
        m_fx.frm->command4_Click();
        m_fx.selectRow(m_fx.frm->DataGrid1, 0);
        click(key.toLatin1().constData());
        // refused at once: no question, no dialog, no window, nothing deleted
        QCOMPARE(CommandsFixture::prompts(), QStringList{message});
        QCOMPARE(MsgBoxHook::last().title, title);
        QCOMPARE(MsgBoxHook::last().style, int(platform::vbCritical));
        QCOMPARE(platform::DialogHook::count(), 0);
        QVERIFY(!app::forms::isLoaded<frmJHd>());
        // The company count stays at 2, the same as before the click, so nothing was deleted.
        QCOMPARE(m_fx.db->scalar("select count(*) from company")->toInt(), 2);
    }

    void withTheRightsTheCommandsRun()
    {
        m_fx.addCustomer(QStringLiteral("0001"));
        m_fx.frm->command4_Click();
        m_fx.selectRow(m_fx.frm->DataGrid1, 0);
        // The queued Yes answers the delete confirmation; without it the delete would not go
        // ahead.
        MsgBoxHook::queueAnswer(platform::vbYes);
        click("del");
        QCOMPARE(m_fx.db->scalar("select count(*) from company")->toInt(), 1);
        click("jh");
        QVERIFY(app::forms::isLoaded<frmJHd>());
        click("gys");
        QVERIFY(app::forms::isLoaded<backstore>());
    }

    void newCustomerAndRefresh()
    {
        // With Winsize "0", the new-customer button opens KHAdd and not KHadd_big.
        shared().Winsize = QStringLiteral("0");
        click("bumAddCust");
        QVERIFY(app::forms::isLoaded<KHAdd>());
        QVERIFY(!app::forms::isLoaded<KHadd_big>());
        m_fx.addCustomer(QStringLiteral("0009"));
        // The grid is not reloaded on its own; the new customer shows only after refresh.
        QCOMPARE(m_fx.customers()->rowCount(), 0);
        click("refresh");
        QCOMPARE(CommandsFixture::column(m_fx.customers(), 1), QStringList{"0009"});
    }

    // With only per, the sales-return button still opens its form, with no check of rights and no
    // message.
    void salesReturnOpensWithoutThePurchaseRight()
    {
        shared().UserRights = QStringLiteral("per=1;");
        click("gys");
        QVERIFY(app::forms::isLoaded<backstore>());
        QCOMPARE(MsgBoxHook::count(), 0);
    }

    void exportRunsTheCustomerExportNotTheOrderList()
    {
        // The save dialog is cancelled; its suggested name Custmor shows that the customer export
        // ran, and no file was handed to the shell.
        platform::DialogHook::queueCancel();
        click("export");
        QCOMPARE(platform::DialogHook::count(), 1);
        QCOMPARE(platform::DialogHook::last().fileName, QStringLiteral("Custmor"));
        QCOMPARE(platform::ShellHook::calls().size(), 0);  // no order list handed to the desktop
    }
};

QTEST_MAIN(TestToolbar)
#include "test_toolbar.moc"
