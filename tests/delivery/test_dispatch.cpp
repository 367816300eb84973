// Dispatch of one order and of the ticked orders: what is stored in the
// orders, the messages put on the clipboard, the product tally and the
// printed dispatch sheets.
#include "app/lists.h"
#include "app/winroutines.h"
#include "delivery/Paidan.h"
#include "delivery/Paidan_PL.h"
#include "delivery/dispatch.h"
#include "deliverytest.h"
#include "mainstandin.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QtTest>

namespace MsgBoxHook = platform::MsgBoxHook;
namespace PrinterHook = platform::PrinterHook;

namespace {
// Product names used both to add order lines and to build the expected texts, so a change here
// changes both sides alike.
const QString kGas = QStringLiteral("液化气15KG");
const QString kStove = QStringLiteral("灶具");
// The 32-dash rule that frames the tally on the clipboard and closes each product line on the
// printed sheets.
const QString kDashes = QString(32, QLatin1Char('-'));
} // namespace

// Each test runs against a database opened fresh by init and a new MainStandIn, so ticked orders,
// reloads and the clipboard seed never carry over between tests.
class TestDispatch : public QObject {
    Q_OBJECT

    deliverytest::Program m_p;
    // Holds the ticked orders the dispatch windows read and records each grid reload with its SQL;
    // an empty loads list means the main grid was not refreshed.
    std::unique_ptr<MainStandIn> m_main;
    // Ids of the two orders twoTickedOrders adds, kept so the batch tests can read back what
    // dispatch stored in each.
    qint64 m_first = 0;
    qint64 m_second = 0;

    // init seeds the clipboard with "before", so finding that text afterwards shows nothing was
    // copied.
    QString clipboard() { return QGuiApplication::clipboard()->text(); }

    // Flattens each top-level item to its first three columns joined by '|'; the empty padding
    // rows of the tally list therefore come out as "||".
    QStringList listRows(const QTreeWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            out.append(item->text(0) + QLatin1Char('|') + item->text(1) + QLatin1Char('|') + item->text(2));
        }
        return out;
    }

    // Two orders, ticked in this order: 张三's of two lines to his second
    // address, and one of a company whose name is its address, on account.
    void twoTickedOrders()
    {
        // Cash customer whose name differs from its address, so the message and sheet show the
        // name 张三.
        m_p.addCustomer(QStringLiteral("0001"), QStringLiteral("现金"),
                        {{QStringLiteral("KH_KH"), QStringLiteral("张三")}, {QStringLiteral("KH_DZ"), QStringLiteral("幸福路1号")},
                         {QStringLiteral("KH_DH"), QStringLiteral("321")}});
        // On account, and its name equals its address: the batch message then shows 客户编号:0002 in
        // place of a name.
        m_p.addCustomer(QStringLiteral("0002"), QStringLiteral("月结"),
                        {{QStringLiteral("KH_KH"), QStringLiteral("光明路2号")}, {QStringLiteral("KH_DZ"), QStringLiteral("光明路2号")},
                         {QStringLiteral("KH_DH"), QStringLiteral("654")}});
        // Two lines and its own delivery address 幸福路1号3楼, which the message and sheet use in place
        // of the card's; state 0, which printing raises to 1 and the clipboard dispatch leaves
        // alone.
        m_first = m_p.addOrder(QStringLiteral("SH240305-0001"), QStringLiteral("0001"), QStringLiteral("现金"),
                               {{kGas, 110, 2}, {kStove, 12.5, 1}},
                               {{QStringLiteral("KH_DZ"), QStringLiteral("幸福路1号3楼")}, {QStringLiteral("Odstate"), 0}});
        // Its date gives the message its 10:30 prefix and its remark 下午送 is sent and kept; state 2
        // stays 2 through every dispatch and print.
        m_second = m_p.addOrder(QStringLiteral("SH240305-0002"), QStringLiteral("0002"), QStringLiteral("月结"),
                                {{kGas, 110, 1}},
                                {{QStringLiteral("KH_DZ"), QStringLiteral("光明路2号")},
                                 {QStringLiteral("Sal_DATE"), QStringLiteral("2024-03-05 10:30:00")},
                                 {QStringLiteral("description"), QStringLiteral("下午送")},
                                 {QStringLiteral("Odstate"), 2}});
        // Only blanks as the stove line's description: the expected sheet gives the gas line a 备注
        // line and the stove line none.
        m_p.exec(QStringLiteral("UPDATE SalesMX SET description = '  ' WHERE productname = ?"), {kStove});
        // Each entry carries the id, number, customer number and a delivery person; the batch
        // window stores the person chosen in its own combo for every ticked order instead.
        m_main->ticked = {{m_first, QStringLiteral("SH240305-0001"), QStringLiteral("0001"), QStringLiteral("老王")},
                          {m_second, QStringLiteral("SH240305-0002"), QStringLiteral("0002"), QString()}};
    }

    // Delivery person, state and remark of an order, each as text, so one comparison checks all
    // three.
    QStringList orderFigures(qint64 id)
    {
        return m_p.figures(QStringLiteral("SELECT Sal_YWY, Odstate, description FROM Sales WHERE Sal_ID = ?"), {id});
    }

private slots:
    void initTestCase() { m_p.create(); }
    void cleanupTestCase() { m_p.destroy(); }
    void init()
    {
        // A fresh database per test, with the two staff that every dispatch combo lists.
        m_p.start();
        m_main = std::make_unique<MainStandIn>();
        m_p.addStaff(QStringLiteral("老王"));
        m_p.addStaff(QStringLiteral("小李"));
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }
    void cleanup()
    {
        m_p.exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse"));
        m_p.finish();
        m_main.reset();
    }

    // ---- One order ------------------------------------------------------

    void dispatchPutsTheMessageOnTheClipboard()
    {
        m_p.addCustomer(QStringLiteral("0001"), QStringLiteral("现金"),
                        {{QStringLiteral("KH_KH"), QStringLiteral("张三")}, {QStringLiteral("KH_DZ"), QStringLiteral("幸福路1号")},
                         {QStringLiteral("KH_DH"), QStringLiteral("321")}});
        const qint64 id = m_p.addOrder(QStringLiteral("SH23010500012"), QStringLiteral("0001"), QStringLiteral("现金"),
                                       {{kGas, 110, 1}},
                                       {{QStringLiteral("KH_DZ"), QStringLiteral("别处")}, {QStringLiteral("Odstate"), 2}});
        // The second entry points at no stored order; the single-order window works on the first
        // entry only, as its title and message show.
        m_main->ticked = {{id, QStringLiteral("SH23010500012"), QStringLiteral("0001"), QStringLiteral("老王")},
                          {id + 1, QStringLiteral("X"), QStringLiteral("0001"), QString()}};
        Paidan* w = app::forms::show<Paidan>();
        QCOMPARE(w->windowTitle(), QStringLiteral("派单SH23010500012(张三)"));
        // Preselected from the ticked entry's delivery person; the two items are the staff added
        // by init, with no blank entry such as the batch window has.
        QCOMPARE(w->Sal_YWY->currentText(), QStringLiteral("老王"));
        QCOMPARE(w->Sal_YWY->count(), 2);
        // A name outside the staff list is accepted as typed and stored.
        w->Sal_YWY->setEditText(QStringLiteral("临时工"));
        // One blank on each side: the trailing one is dropped, and the order ends up with the
        // remark compared below.
        w->Sal_BZ->setText(QStringLiteral(" 上午送 "));
        QTest::mouseClick(w->Image3, Qt::LeftButton);
        // Lets the window's close take effect before isLoaded is asked.
        deliverytest::settle();
        QVERIFY(!app::forms::isLoaded<Paidan>());
        // The order's own delivery address, not the card's; the stored
        // remark with its two blanks; the state stays closed.
        QCOMPARE(clipboard(), QStringLiteral("09:05-00012 别处(张三)/321/液化气15KG110×1/  上午送/【现金】"));
        // The message starts with hours and minutes of the order's date, then the number's last
        // five characters: SH23010500012 gives 00012.
        QCOMPARE(orderFigures(id), (QStringList{"临时工", "2", "  上午送"}));
        // After a dispatch the main grid is reloaded exactly once, with the standard order query,
        // and no message box is shown.
        QCOMPARE(m_main->loads, QStringList{"orders"});
        QCOMPARE(m_main->lastSql, app::standardOrderSelect());
        QCOMPARE(MsgBoxHook::count(), 0);
    }

    void aBlankRemarkAndAnEmptyDeliveryPerson()
    {
        // A customer with only number and method: the helper fills address, name and phone as they
        // appear in the expected message.
        m_p.addCustomer(QStringLiteral("0001"), QStringLiteral("现金"));
        // Paid by 签单 while the card says 现金, so the message shows the order's own method; the
        // order has no lines and an old remark.
        const qint64 id = m_p.addOrder(QStringLiteral("SH1"), QStringLiteral("0001"), QStringLiteral("签单"), {},
                                       {{QStringLiteral("description"), QStringLiteral("旧备注")}});
        m_main->ticked = {{id, QStringLiteral("SH1"), QStringLiteral("0001"), QStringLiteral("老王")}};
        Paidan* w = app::forms::show<Paidan>();
        // An empty delivery person is stored as empty, and a remark of only blanks leaves the
        // stored remark 旧备注 as it was.
        w->Sal_YWY->setEditText(QString());
        w->Sal_BZ->setText(QStringLiteral("   "));
        w->Image3_Click();
        // No lines: from the phone straight to the remark. An order stored
        // without an address of its own goes to the card's.
        QCOMPARE(clipboard(), QStringLiteral("09:05-SH1 幸福路0001号(客户0001)/5550001//旧备注/【签单】"));
        // The state ends at 1 here, whereas an order already at state 2 keeps its state.
        QCOMPARE(orderFigures(id), (QStringList{"", "1", "旧备注"}));
    }

    void withNothingTickedNothingIsSent()
    {
        // With nothing ticked the window opens with a bare title, and sending only prompts: the
        // window stays open, nothing is copied and nothing reloaded.
        Paidan* w = app::forms::show<Paidan>();
        QCOMPARE(w->windowTitle(), QStringLiteral("派单"));
        QCOMPARE(w->Text1->text(), QString());
        w->Image3_Click();
        QCOMPARE(deliverytest::prompts(), QStringList{"未选中订单，请重新勾选订单后，再按派单按钮"});
        QVERIFY(w->isVisible());
        QCOMPARE(clipboard(), QStringLiteral("before"));
        QVERIFY(m_main->loads.isEmpty());
    }

    void messages_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("firstLineOnly");
        QTest::addColumn<QString>("message");
        // The name equals the address, so the customer number is shown in its place; the number's
        // last five characters are -0007.
        QTest::newRow("named by number") << "SH240305-0007" << "幸福路1号" << false
                                         << "09:05--0007 幸福路1号(客户编号:0001)/321/液化气15KG110×2灶具12.5×1【现金】";
        // A number shorter than five characters is used whole.
        QTest::newRow("short number, all lines") << "1234" << "张三" << false
                                                 << "09:05-1234 幸福路1号(张三)/321/液化气15KG110×2灶具12.5×1【现金】";
        // With firstLineOnly only the first line of goods is written and the stove line is
        // dropped.
        QTest::newRow("first line only") << "SH240305-0007" << "张三" << true
                                         << "09:05--0007 幸福路1号(张三)/321/液化气15KG110×2【现金】";
    }
    void messages()
    {
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(bool, firstLineOnly);
        QFETCH(QString, message);
        // Built by hand so the message is checked without database or window; the date 09:05:41 is
        // cut to 09:05.
        delivery::MessageOrder order;
        order.date = QStringLiteral("2024-03-05 09:05:41");
        order.number = number;
        order.hasCustomer = true;
        order.address = QStringLiteral("幸福路1号");
        order.customerName = name;
        order.customerNo = QStringLiteral("0001");
        order.phone = QStringLiteral("321");
        order.method = QStringLiteral("现金");
        // Each line is written as name, price, × and quantity, one line straight after another
        // without a separator.
        order.lines = {{kGas, QStringLiteral("110"), QStringLiteral("2")}, {kStove, QStringLiteral("12.5"), QStringLiteral("1")}};
        QCOMPARE(delivery::orderMessage(order, firstLineOnly), message);
    }

    // ---- Batch dispatch -------------------------------------------------

    void theBatchMessageWithTheTally()
    {
        twoTickedOrders();
        Paidan_PL* w = app::forms::show<Paidan_PL>();
        // The prompt shows as the edit text and is not an item: the three items are a blank entry
        // at index 0 and the two staff.
        QCOMPARE(w->Sal_YWY->currentText(), QStringLiteral("请选择配送员"));
        QCOMPARE(w->Sal_YWY->count(), 3);
        QCOMPARE(w->Sal_YWY->itemText(0), QString());
        w->Sal_YWY->setCurrentIndex(w->Sal_YWY->findText(QStringLiteral("小李")));
        // Each order goes in with its first line only and a blank line after it, then the tally:
        // gas 2 + 1 = 3, stove 1, 总计:4.
        QTest::mouseClick(w->command1, Qt::LeftButton);
        QCOMPARE(clipboard(),
                 QStringLiteral("09:05--0001 幸福路1号3楼(张三)/321/液化气15KG110×2【现金】\n\n"
                                "10:30--0002 光明路2号(客户编号:0002)/654/液化气15KG110×1/下午送/【月结】\n\n")
                     + kDashes + QStringLiteral("\n液化气15KG    × 3\n灶具    × 1\n总计:4\n") + kDashes
                     + QLatin1Char('\n'));
        QCOMPARE(w->Label2->text(), QStringLiteral("总计:4"));
        // The tally list always holds ten rows: the products first, then empty rows.
        QStringList rows{"|液化气15KG|3", "|灶具|1"};
        while (rows.size() < 10)
            rows.append(QStringLiteral("||"));
        QCOMPARE(listRows(w->ListView1), rows);
        // command1 stores the chosen person in both orders but leaves their states and remarks as
        // they were.
        QCOMPARE(orderFigures(m_first), (QStringList{"小李", "0", ""}));
        QCOMPARE(orderFigures(m_second), (QStringList{"小李", "2", "下午送"}));
        // The window stays open, nothing is printed and the main grid is not reloaded.
        QVERIFY(w->isVisible());
        QCOMPARE(PrinterHook::count(), 0);
        QVERIFY(m_main->loads.isEmpty());
    }

    void theSheetsArePrintedInOneJob()
    {
        twoTickedOrders();
        Paidan_PL* w = app::forms::show<Paidan_PL>();
        // A typed name counts as a choice, just as a selected item does.
        w->Sal_YWY->setEditText(QStringLiteral("小李"));
        w->command2_Click();
        QCOMPARE(PrinterHook::count(), 1);
        const PrinterHook::Document doc = PrinterHook::last();
        // One text for both sheets and the tally, one entry per printed line. The name column is
        // 13 display columns wide: 液化气15KG is 10 wide and gets three blanks; the quantity column
        // is 6 wide: 2 and five blanks.
        QStringList expected =
            (QStringLiteral("\n打印时间：?\n订单号：SH240305-0001\n送货员：小李\n客户：张三\n电  话：321\n地址：幸福路1号3楼\n\n"
                            " 产品名称    数量  单价\n")
             + kDashes + QStringLiteral("\n液化气15KG   2     110\n") + kDashes
             + QStringLiteral("\n备注：15KG\n\n\n灶具         1     12.5\n") + kDashes
             + QStringLiteral("\n\n\n打印时间：?\n订单号：SH240305-0002\n送货员：小李\n客户：光明路2号\n电  话：654\n"
                              "地址：光明路2号\n\n 产品名称    数量  单价\n")
             + kDashes + QStringLiteral("\n液化气15KG   1     110\n") + kDashes
             + QStringLiteral("\n备注：15KG\n\n\n--------以下为商品统计--------\n液化气15KG    × 3\n灶具    × 1\n"
                              "             总数量:4\n"))
                .split(QLatin1Char('\n'));
        // The print time is the current time, so each line matching the time pattern is replaced
        // by the placeholder of the expected text.
        QStringList printed = doc.texts();
        const QRegularExpression time(QStringLiteral("^打印时间：\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
        for (int i = 0; i < printed.size(); ++i) {
            if (time.match(printed[i]).hasMatch())
                printed[i] = QStringLiteral("打印时间：?");
        }
        QCOMPARE(printed, expected);
        // The first printed line records size 10 and a left scale of -2050, set for the sheets.
        QCOMPARE(doc.lines.first().size, 10.0);
        QCOMPARE(doc.lines.first().scaleLeft, -2050);
        // Label2 shows the tally's total line as printed, leading blanks included.
        QCOMPARE(w->Label2->text(), QStringLiteral("             总数量:4"));
        // The unprinted order is now printed; the closed one stays closed.
        QCOMPARE(orderFigures(m_first), (QStringList{"小李", "1", ""}));
        QCOMPARE(orderFigures(m_second), (QStringList{"小李", "2", "下午送"}));
        // Printing sheets copies nothing.
        QCOMPARE(clipboard(), QStringLiteral("before"));

        // Again: printed again, the states as they were.
        w->command2_Click();
        // A second print is a second job, and the order already at state 1 stays at 1.
        QCOMPARE(PrinterHook::count(), 2);
        QCOMPARE(orderFigures(m_first).at(1), QStringLiteral("1"));
    }

    void aRefusedPrintJobChangesNoOrder()
    {
        twoTickedOrders();
        Paidan_PL* w = app::forms::show<Paidan_PL>();
        w->Sal_YWY->setEditText(QStringLiteral("小李"));
        PrinterHook::refuseNext(QStringLiteral("缺纸"));
        w->command2_Click();
        // The printer's reason follows the prompt on its own line.
        QCOMPARE(deliverytest::prompts(), QStringList{"派单单据未能打印，订单没有改动。\n缺纸"});
        // Neither the person nor the state was stored, and the tally list was not filled, not even
        // with its ten empty rows.
        QCOMPARE(orderFigures(m_first), (QStringList{"老王", "0", ""}));
        QCOMPARE(listRows(w->ListView1), QStringList());
    }

    void thePromptIsRefusedAndTheEmptyEntryAccepted()
    {
        twoTickedOrders();
        Paidan_PL* w = app::forms::show<Paidan_PL>();
        // No choice made: the combo still shows the prompt text, which is refused, and nothing is
        // stored or copied.
        w->command1_Click();
        QCOMPARE(deliverytest::prompts(), QStringList{"请选择配送员"});
        QCOMPARE(orderFigures(m_first).at(0), QStringLiteral("老王"));
        QCOMPARE(clipboard(), QStringLiteral("before"));

        // The blank entry at index 0 is a valid choice and clears the person in both orders.
        w->Sal_YWY->setCurrentIndex(0);
        w->command1_Click();
        QCOMPARE(orderFigures(m_first).at(0), QString());
        QCOMPARE(orderFigures(m_second).at(0), QString());
    }

    void withNothingTickedOnlyTheFrame()
    {
        Paidan_PL* w = app::forms::show<Paidan_PL>();
        w->Sal_YWY->setEditText(QStringLiteral("老王"));
        // With nothing ticked the clipboard gets only the dashed frame and a zero total, and the
        // list still shows its ten empty rows.
        w->command1_Click();
        QCOMPARE(clipboard(), kDashes + QStringLiteral("\n总计:0\n") + kDashes + QLatin1Char('\n'));
        QCOMPARE(listRows(w->ListView1).size(), 10);
        // The job then holds only the tally heading and a zero total between two empty lines.
        w->command2_Click();
        QCOMPARE(PrinterHook::last().texts(),
                 (QStringList{"", "--------以下为商品统计--------", "             总数量:0", ""}));
    }

    void theTally_data()
    {
        // product:quantity lines in the order they are taken.
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<qint64>("total");
        // Each tally line is the name, four blanks, × and the summed quantity; products keep the
        // order in which they were first taken.
        QTest::newRow("one product summed") << QStringList{"A:2", "B:1", "A:3"} << "A    × 5\nB    × 1\n" << qint64(5 + 1);
        // Names are compared exactly: case and a trailing blank make three products, and the
        // trailing blank shows as a fifth blank.
        QTest::newRow("names told apart letter for letter")
            << QStringList{"a:1", "A:1", "A :1"} << "a    × 1\nA    × 1\nA     × 1\n" << qint64(3);
        // Each quantity is rounded to even as it is added: 2.5 gives 2, 0.5 gives 0 and 1 stays 1,
        // so B totals 1, not the 2 that rounding the sum 1.5 would give.
        QTest::newRow("halves to even") << QStringList{"A:2.5", "B:0.5", "B:1"} << "A    × 2\nB    × 1\n" << qint64(3);
        // All eleven products are kept, more than the ten rows of the tally list.
        QTest::newRow("more than ten products") << QStringList{"P1:1", "P2:1", "P3:1", "P4:1", "P5:1", "P6:1", "P7:1",
                                                               "P8:1", "P9:1", "P10:1", "P11:2"}
                                                << "P1    × 1\nP2    × 1\nP3    × 1\nP4    × 1\nP5    × 1\nP6    × 1\n"
                                                   "P7    × 1\nP8    × 1\nP9    × 1\nP10    × 1\nP11    × 2\n"
                                                << qint64(12);
        // 60000 exceeds 32767, the largest 16-bit signed count, and is still summed whole.
        QTest::newRow("past a 16-bit count") << QStringList{"A:30000", "A:30000"} << "A    × 60000\n" << qint64(60000);
    }
    void theTally()
    {
        QFETCH(QStringList, taken);
        QFETCH(QString, lines);
        QFETCH(qint64, total);
        delivery::ProductTally tally;
        for (const QString& t : taken) {
            // Split at the last colon, so "A :1" gives the name "A " with its blank; the rest is
            // read as a number.
            const qsizetype colon = t.lastIndexOf(QLatin1Char(':'));
            tally.add(t.left(colon), t.mid(colon + 1).toDouble());
        }
        QCOMPARE(tally.lines(), lines);
        QCOMPARE(tally.total(), total);
    }

    void sheetColumnsByDisplayWidth()
    {
        m_p.addCustomer(QStringLiteral("0001"), QStringLiteral("现金"));
        const qint64 id = m_p.addOrder(QStringLiteral("SH1"), QStringLiteral("0001"), QStringLiteral("现金"),
                                       {{QStringLiteral("液化石油气罐"), 95, 12345}, {QStringLiteral("气罐"), 95, 123456},
                                        {QStringLiteral("ABCDEFGHIJKLM"), 1, 1}});
        m_p.exec(QStringLiteral("UPDATE SalesMX SET description = NULL"));
        // Called directly with a fixed time, so the print time line can be compared exactly;
        // app::displayWidth counts each wide character as two columns.
        const delivery::BatchDispatchResult r =
            delivery::batchDispatch(*m_p.db, {{id, QStringLiteral("SH1")}}, QStringLiteral("老王"),
                                    delivery::BatchMode::Sheets, QDateTime(QDate(2024, 3, 5), QTime(8, 7, 9)),
                                    app::displayWidth);
        QVERIFY(r.written);
        const QStringList lines = r.text.split(QLatin1Char('\n'));
        QCOMPARE(lines.value(1), QStringLiteral("打印时间：2024-03-05 08:07:09"));
        // Six wide characters fill 12 columns and get one blank; a
        // quantity of six digits gets none; 13 columns of name get none.
        QVERIFY(lines.contains(QStringLiteral("液化石油气罐 12345 95")));
        QVERIFY(lines.contains(QStringLiteral("气罐         12345695")));
        QVERIFY(lines.contains(QStringLiteral("ABCDEFGHIJKLM1     1")));
        // All descriptions are NULL, so no sheet line carries a 备注.
        QVERIFY(!r.text.contains(QStringLiteral("备注")));
    }
};

QTEST_MAIN(TestDispatch)
#include "test_dispatch.moc"
