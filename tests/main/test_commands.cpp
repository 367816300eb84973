// The order query over the date range and the operator, Enter in the date
// pickers, the double-clicks of the call and order grids, and where
// print-outs went on a station without a printer.
#include "calls/frmCL.h"
#include "commands_fixture.h"
#include "orders/SalesDetail.h"

#include "platform/printing.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QStatusBar>

using app::shared;

// init loads the main window with the rights per=1;b_cust=1; and customer 0001 before every test,
// and cleanup finishes the fixture after it.
class TestCommands : public QObject {
    Q_OBJECT

    CommandsFixture m_fx;
    // The id addCustomer returned for 0001, used as the customer of each call row.
    qint64 m_customer = 0;

    // Writes the call row with bound parameters straight into LDKH, with CL 0 and a fixed phone
    // number; a failed write fails the test through QVERIFY.
    void addCall(const QString& when)
    {
        QVERIFY(m_fx.db->exec(QStringLiteral("insert into LDKH (RQ, KH_ID, DH, CL) values (?, ?, ?, 0)"),
                              {when, m_customer, QStringLiteral("13800000001")}));
    }
    // Order numbers in the order grid's listing, read from its column 2. They come newest first:
    // B1 at 10:00 is listed before A1 at 09:00.
    QStringList orderNumbers() { return CommandsFixture::column(m_fx.orders(), 2); }

private slots:
    void init()
    {
        m_fx.startWith(QStringLiteral("per=1;b_cust=1;"));
        m_customer = m_fx.addCustomer(QStringLiteral("0001"), {{QStringLiteral("KH_KH"), QStringLiteral("张三")}});
    }
    void cleanup() { m_fx.finish(); }

    // Typed text is trimmed, and blanks alone list every operator. Text holding quotes is compared
    // as one operator name, so it matches nobody instead of every row.
    void orderQueryByOperator_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("orders");
        QTest::newRow("every operator") << "" << QStringList{"B1", "A1"};
        QTest::newRow("blanks only: every operator") << "   " << QStringList{"B1", "A1"};
        QTest::newRow("one operator") << "甲" << QStringList{"A1"};
        QTest::newRow("blanks around the name") << "  乙 " << QStringList{"B1"};
        QTest::newRow("nobody of that name") << "丙" << QStringList{};
        QTest::newRow("a quote is only a name") << "甲' or '1'='1" << QStringList{};
    }
    void orderQueryByOperator()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, orders);
        // A1 is by 甲 at 09:00 and B1 by 乙 at 10:00, both on the one day of the range.
        m_fx.addOrder(QStringLiteral("A1"), QStringLiteral("0001"), QStringLiteral("2026-06-30 09:00:00"),
                      {{QStringLiteral("operater"), QStringLiteral("甲")}});
        m_fx.addOrder(QStringLiteral("B1"), QStringLiteral("0001"), QStringLiteral("2026-06-30 10:00:00"),
                      {{QStringLiteral("operater"), QStringLiteral("乙")}});
        m_fx.setRange(QStringLiteral("2026-06-30"), QStringLiteral("2026-06-30"));
        m_fx.frm->czz->setEditText(typed);
        m_fx.frm->Command8_Click();
        QCOMPARE(orderNumbers(), orders);
    }

    void rangeRunsThroughMidnightAfterTheEndDay()
    {
        m_fx.addOrder(QStringLiteral("BEFORE"), QStringLiteral("0001"), QStringLiteral("2026-06-28 23:59:59"));
        m_fx.addOrder(QStringLiteral("FIRST"), QStringLiteral("0001"), QStringLiteral("2026-06-29 00:00:00"));
        m_fx.addOrder(QStringLiteral("MIDNIGHT"), QStringLiteral("0001"), QStringLiteral("2026-07-01 00:00:00"));
        m_fx.addOrder(QStringLiteral("AFTER"), QStringLiteral("0001"), QStringLiteral("2026-07-01 00:00:01"));
        addCall(QStringLiteral("2026-06-30 08:00:00"));
        addCall(QStringLiteral("2026-07-02 08:00:00"));
        m_fx.setRange(QStringLiteral("2026-06-29"), QStringLiteral("2026-06-30"));
        m_fx.frm->Command8_Click();
        // With the range 2026-06-29 to 2026-06-30, FIRST at the start day's midnight and MIDNIGHT
        // at 2026-07-01 00:00:00 are listed. BEFORE and AFTER, each a second outside one end, are
        // not.
        QCOMPARE(orderNumbers(), (QStringList{"MIDNIGHT", "FIRST"}));
        // Calls follow the same range: the call of 2026-06-30 is listed and the one of 2026-07-02
        // is not.
        QCOMPARE(m_fx.frm->callModel()->rowCount(), 1);

        // a start after the day after the end lists nothing
        m_fx.setRange(QStringLiteral("2026-07-03"), QStringLiteral("2026-06-30"));
        m_fx.frm->Command8_Click();
        QCOMPARE(m_fx.orders()->rowCount(), 0);
        QCOMPARE(m_fx.frm->callModel()->rowCount(), 0);
    }

    void theQueryLeavesTheCustomerGrid()
    {
        m_fx.frm->command4_Click();
        m_fx.addCustomer(QStringLiteral("0002"));
        m_fx.frm->Command8_Click();
        // The customer grid still has one row after customer 0002 is added and the order query
        // runs, so the query does not reload that grid.
        QCOMPARE(m_fx.customers()->rowCount(), 1);
    }

    void enterInADatePickerRunsTheQueryAChangeAloneDoesNot_data()
    {
        QTest::addColumn<bool>("endPicker");
        QTest::newRow("start date") << false;
        QTest::newRow("end date") << true;
    }
    void enterInADatePickerRunsTheQueryAChangeAloneDoesNot()
    {
        QFETCH(bool, endPicker);
        m_fx.addOrder(QStringLiteral("OLD"), QStringLiteral("0001"), QStringLiteral("2026-06-30 09:00:00"));
        m_fx.setRange(QStringLiteral("2026-06-30"), QStringLiteral("2026-06-30"));
        QCOMPARE(m_fx.orders()->rowCount(), 0);  // the start-up listed today's orders
        QDateEdit* picker = endPicker ? m_fx.frm->Enddate : m_fx.frm->Stardate;
        picker->setFocus();
        // Up changes the picker's date without Enter, and the order list stays empty.
        QTest::keyClick(picker, Qt::Key_Up);
        QCOMPARE(m_fx.orders()->rowCount(), 0);
        // The Up key moved the date off 2026-06-30, so the range is set again before Enter runs
        // the query.
        m_fx.setRange(QStringLiteral("2026-06-30"), QStringLiteral("2026-06-30"));
        QTest::keyClick(picker, Qt::Key_Return);
        QCOMPARE(orderNumbers(), QStringList{"OLD"});
    }

    void callGridDoubleClickAndItsMenuItem_data()
    {
        QTest::addColumn<bool>("menuItem");
        QTest::newRow("double-click") << false;
        QTest::newRow("来电客户") << true;
    }
    void callGridDoubleClickAndItsMenuItem()
    {
        QFETCH(bool, menuItem);
        // Both ways of opening the call window go through the same three cases.
        auto open = [&] {
            if (menuItem)
                m_fx.frm->mnuLDKH->trigger();
            else
                m_fx.frm->DataGrid2_DblClick();
        };
        open();  // no calls listed
        QVERIFY(!app::forms::isLoaded<frmCL>());
        addCall(QStringLiteral("2026-06-30 08:00:00"));
        m_fx.setRange(QStringLiteral("2026-06-30"), QStringLiteral("2026-06-30"));
        m_fx.frm->Command8_Click();
        m_fx.selectRow(m_fx.frm->DataGrid2, 0, 2);
        m_fx.frm->callModel()->setData(m_fx.frm->callModel()->index(0, 0), QString());  // an empty key cell
        open();
        // A selected row whose key cell is empty opens no call window.
        QVERIFY(!app::forms::isLoaded<frmCL>());
        // Querying again reloads the grid with the key restored, and the selected call then opens
        // the window.
        m_fx.frm->Command8_Click();
        m_fx.selectRow(m_fx.frm->DataGrid2, 0, 2);
        open();
        QVERIFY(app::forms::isLoaded<frmCL>());
    }

    void orderGridDoubleClickOpensTheModifyOrderWindow()
    {
        m_fx.frm->datagrid3_DblClick();  // no orders
        QVERIFY(!app::forms::isLoaded<SalesDetail>());
        m_fx.addOrder(QStringLiteral("A1"), QStringLiteral("0001"), QStringLiteral("2026-06-30 09:00:00"));
        m_fx.setRange(QStringLiteral("2026-06-30"), QStringLiteral("2026-06-30"));
        m_fx.frm->Command8_Click();
        // This is the centre of row 0's cell in column 5, in the viewport's coordinates, where the
        // clicks land.
        const QRect cell = m_fx.frm->datagrid3->visualRect(m_fx.orders()->index(0, 5));
        // A double-click arrives as a press and release, then the double-click.
        QTest::mouseClick(m_fx.frm->datagrid3->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(m_fx.frm->datagrid3->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(app::forms::isLoaded<SalesDetail>());
        QCOMPARE(m_fx.frm->datagrid3->currentIndex().row(), 0);
    }

    // One line in the status bar, replaced by the next print-out; no box.
    void printOutsWithoutAPrinterAreToldInTheStatusBar()
    {
        // Before any printers are removed, a print-out is accepted and the window gets no status
        // bar at all.
        platform::PrinterHook::install();
        platform::Printer& printer = platform::Printer::instance();
        printer.print(QStringLiteral("有打印机"));
        QVERIFY(printer.endDoc().accepted);
        QVERIFY(!m_fx.frm->findChild<QStatusBar*>());

        // With no printers, each print-out is saved as a PDF file. endDoc reports toFile and the
        // file's path in printer, and the status bar names that path with native separators.
        platform::PrinterHook::setPrinters({});
        QStringList files;
        for (const char* text : {"收据一", "收据二"}) {
            printer.print(QString::fromUtf8(text));
            const platform::PrintJobResult done = printer.endDoc();
            QVERIFY(done.toFile);
            files.append(done.printer);
            QCOMPARE(m_fx.frm->statusBar()->currentMessage(),
                     QStringLiteral("没有安装打印机，打印内容已存为PDF文件：%1").arg(QDir::toNativeSeparators(done.printer)));
        }
        platform::PrinterHook::uninstall();
        // Each print-out gets a file of its own in the program folder's print directory, and no
        // message box was shown for either.
        QVERIFY(files[0] != files[1]);
        QVERIFY(files[1].startsWith(m_fx.folder->file(QStringLiteral("print/"))));
        QVERIFY(m_fx.frm->statusBar()->isVisible());
        QCOMPARE(platform::MsgBoxHook::count(), 0);
    }
};

// A full application object is used, since the tests click and type into the main window's
// widgets.
QTEST_MAIN(TestCommands)
#include "test_commands.moc"
