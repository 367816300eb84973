// The order list: its columns, order ages, row colours at the late
// boundary, the totals labels, and a reload that clears the ticks.
#include "app/lists.h"
#include "app/tablemodel.h"
#include "mainwindow_fixture.h"
#include "platform/msgbox.h"
#include "platform/units.h"

#include <QLabel>
#include <QTableView>

using app::shared;

namespace {

// The fixed clock is 30 seconds past a minute, so each minutesBefore(n) time sits mid-minute and
// its age is exactly n. For example, 37 minutes before 12:00:30 is 11:23:30, which the grid shows
// as "11:23-37".
const QDateTime kNow = QDateTime(QDate(2026, 6, 30), QTime(12, 0, 30));

QString minutesBefore(int minutes)
{
    // The format matches how the tests store Sal_DATE. Any n up to 720 stays on 2026-06-30, inside
    // the range that loadToday selects.
    return kNow.addSecs(-60 * minutes).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Gives a share of the primary screen's width in twips, rounded. The width tests compare column
// widths through twipsToPixels of this value, so they follow the same twips-to-pixels step rather
// than a raw pixel count.
int screenShareTwips(double share)
{
    return qRound(platform::pixelsToTwips(QGuiApplication::primaryScreen()->geometry().width()) * share);
}

} // namespace

class TestOrderList : public QObject {
    Q_OBJECT

    MainWindowFixture m_fx;

    // Inserts one Sales row and returns what m_fx.insert returns. The defaults are customer 0007,
    // no money, quantity 1, state 0 and the cash method. Entries in more replace or add fields
    // through withOverrides. The customer row for 0007 comes from startWindow, so this needs
    // startWindow first.
    qint64 addOrder(const QString& no, const QString& when, const db::FieldValues& more = {})
    {
        db::FieldValues fields = {{QStringLiteral("Sal_NO"), no},
                                  {QStringLiteral("KH_NO"), QStringLiteral("0007")},
                                  {QStringLiteral("Sal_DATE"), when},
                                  {QStringLiteral("totlemoney"), 0},
                                  {QStringLiteral("receivemoney"), 0},
                                  {QStringLiteral("TotalNum"), 1},
                                  {QStringLiteral("Odstate"), 0},
                                  {QStringLiteral("Sal_SKFS"), QStringLiteral("现金")}};
        return m_fx.insert(QStringLiteral("Sales"), withOverrides(fields, more));
    }
    // Selects only 2026-06-30, the clock's day. Orders dated on another day are left out unless a
    // caller passes its own select.
    void loadToday()
    {
        m_fx.setRange(QStringLiteral("2026-06-30"), QStringLiteral("2026-06-30"));
        app::LoadOrderGrid(app::standardOrderSelect(), app::dateRangeParams());
    }
    app::TableModel* grid() { return m_fx.frm->orderModel(); }
    // Scans column 2, which holds the order number, from the top. It returns -1 when no row
    // matches, so a missing order makes the colour and text checks fail rather than hit a row by
    // chance.
    int rowOf(const QString& orderNo)
    {
        for (int r = 0; r < grid()->rowCount(); ++r) {
            if (grid()->text(r, 2) == orderNo)
                return r;
        }
        return -1;
    }

    // The window tests start here; the plain computations need no window.
    void startWindow()
    {
        // The fixture must start before the clock and the limit are set. Each test then ages its
        // orders against kNow, with a 60-minute late limit.
        m_fx.start();
        // Every order row joins customer 0007, so this row supplies the name, phone and address
        // columns.
        app::setListsClock([] { return kNow; });
        shared().OrderTimeLimit = 60;
        m_fx.insert(QStringLiteral("company"), {{QStringLiteral("KH_NO"), QStringLiteral("0007")},
                                                {QStringLiteral("KH_KH"), QStringLiteral("王一")},
                                                {QStringLiteral("KH_DH"), QStringLiteral("13800138000")},
                                                {QStringLiteral("KH_DZ"), QStringLiteral("客户的地址")}});
    }

private slots:
    void cleanup()
    {
        // Puts the lists clock back to its default and removes the message box hook. The window is
        // stopped only if a test started it, because the plain computation tests never do.
        app::setListsClock({});
        platform::MsgBoxHook::uninstall();
        if (m_fx.frm)
            m_fx.stop();
    }

    // ---- plain computations

    void orderAgeText_data()
    {
        QTest::addColumn<QString>("stored");
        // A state of -9 becomes std::nullopt, which stands for an order with no state value.
        QTest::addColumn<int>("odstate");  // -9: no value
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("text");
        // Stored 09:05:00 and now 09:42:10 give 37 minutes. Unprinted (0) and printed (1) show the
        // time plus the age. Closed (2) and no state show the time alone.
        QTest::newRow("unprinted") << "2026-06-30 09:05:00" << 0 << "2026-06-30 09:42:10" << "09:05-37";
        QTest::newRow("printed") << "2026-06-30 09:05:00" << 1 << "2026-06-30 09:42:10" << "09:05-37";
        QTest::newRow("closed: the time alone") << "2026-06-30 09:05:00" << 2 << "2026-06-30 09:42:10" << "09:05";
        QTest::newRow("no state: the time alone") << "2026-06-30 09:05:00" << -9 << "2026-06-30 09:42:10" << "09:05";
        // The age counts minute boundaries crossed, not whole elapsed minutes. So 09:05:59 to
        // 09:06:00 gives 1, while 09:05:00 to 09:05:59 gives 0.
        QTest::newRow("one boundary crossed in a second") << "2026-06-30 09:05:59" << 0 << "2026-06-30 09:06:00"
                                                          << "09:05-1";
        QTest::newRow("59 seconds within one minute") << "2026-06-30 09:05:00" << 0 << "2026-06-30 09:05:59"
                                                      << "09:05-0";
        QTest::newRow("over midnight") << "2026-06-29 23:50:00" << 0 << "2026-06-30 00:10:00" << "23:50-20";
        // The age keeps counting across day and month ends. From 23:59 on 31 May to 00:01 on 1
        // June is 2.
        QTest::newRow("over a month's end") << "2026-05-31 23:59:00" << 0 << "2026-06-01 00:01:00" << "23:59-2";
        QTest::newRow("no date") << "" << 0 << "2026-06-30 09:42:10" << "";
    }
    void orderAgeText()
    {
        QFETCH(QString, stored);
        QFETCH(int, odstate);
        QFETCH(QString, now);
        QFETCH(QString, text);
        const std::optional<qint64> state = odstate == -9 ? std::nullopt : std::optional<qint64>(odstate);
        const QDateTime moment = QDateTime::fromString(now, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QCOMPARE(QString::fromUtf8(app::orderAgeText(stored.toUtf8(), state, app::minuteStamp(moment))), text);
    }

    // The limit is 60 minutes. An age of exactly 60 keeps the normal colour and 61 is late.
    // Lateness wins over the delivery-person colour for states below 2. Closed is never late.
    // State 5 and no state get no colour, while -1, being below 2, can still be late.
    void orderRowColor_data()
    {
        QTest::addColumn<int>("odstate");  // -9: no value
        QTest::addColumn<bool>("deliveryPerson");
        QTest::addColumn<int>("age");
        QTest::addColumn<uint>("color");
        QTest::newRow("unprinted") << 0 << false << 10 << uint(app::kUnprintedColor);
        QTest::newRow("unprinted with a delivery person") << 0 << true << 10 << uint(app::kAssignedColor);
        QTest::newRow("printed") << 1 << true << 10 << uint(app::kPrintedColor);
        QTest::newRow("closed") << 2 << false << 10 << uint(app::kClosedColor);
        QTest::newRow("unprinted at the limit") << 0 << false << 60 << uint(app::kUnprintedColor);
        QTest::newRow("unprinted past the limit") << 0 << true << 61 << uint(app::kLateColor);
        QTest::newRow("printed past the limit") << 1 << false << 61 << uint(app::kLateColor);
        QTest::newRow("closed is never late") << 2 << false << 5000 << uint(app::kClosedColor);
        QTest::newRow("another state") << 5 << false << 10 << uint(app::kNoRowColor);
        QTest::newRow("another state below 2, late") << -1 << false << 61 << uint(app::kLateColor);
        QTest::newRow("no state") << -9 << false << 61 << uint(app::kNoRowColor);
    }
    void orderRowColor()
    {
        QFETCH(int, odstate);
        QFETCH(bool, deliveryPerson);
        QFETCH(int, age);
        QFETCH(uint, color);
        const std::optional<qint64> state = odstate == -9 ? std::nullopt : std::optional<qint64>(odstate);
        // The 60 passed here is the same late limit that startWindow puts in
        // shared().OrderTimeLimit for the grid tests.
        QCOMPARE(uint(app::orderRowColor(state, deliveryPerson, age, 60)), color);
    }

    void unpaidAmount_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("received");
        QTest::addColumn<double>("unpaid");
        // The unpaid amount is total minus received for methods that count. The gas ticket and
        // stored value methods give 0 whatever the sums. Overpaid cash is held at 0 rather than
        // going negative. Alipay gives 80.5 - 0.5 = 80.
        QTest::newRow("monthly account short") << "月结" << 100.0 << 30.0 << 70.0;
        QTest::newRow("gas tickets never count") << "气票" << 100.0 << 30.0 << 0.0;
        QTest::newRow("stored value never counts") << "储值" << 100.0 << 0.0 << 0.0;
        QTest::newRow("cash overpaid lowers nothing") << "现金" << 100.0 << 120.0 << 0.0;
        QTest::newRow("signed bill") << "签单" << 100.0 << 0.0 << 100.0;
        QTest::newRow("alipay") << "支付宝" << 80.5 << 0.5 << 80.0;
        QTest::newRow("wechat") << "微信" << 10.0 << 9.0 << 1.0;
    }
    void unpaidAmount()
    {
        QFETCH(QString, method);
        QFETCH(double, total);
        QFETCH(double, received);
        QFETCH(double, unpaid);
        app::OrderTotals totals;
        // Only the first two amounts and the last flag are set here. The flag comes from
        // countsAsUnpaid for the row's method, and the other four fields stay 0.
        totals.add({total, received, 0, 0, 0, 0, app::countsAsUnpaid(method.toUtf8())});
        // Total and received are equal and the flag is true, so this order adds 0. The expected
        // sum is the first order's amount alone.
        totals.add({100, 100, 0, 0, 0, 0, true});  // a paid order adds nothing
        QCOMPARE(totals.unpaid, unpaid);
    }

    // ---- through the grid

    void anOrderRowShowsItsFieldsByColumn()
    {
        startWindow();
        addOrder(QStringLiteral("SH260630-0001"), minutesBefore(37),
                 {{QStringLiteral("Sal_YWY"), QStringLiteral("送气工甲")},
                  {QStringLiteral("totlemoney"), 240.5},
                  {QStringLiteral("receivemoney"), 200},
                  {QStringLiteral("HT"), 2},
                  {QStringLiteral("SP"), 1},
                  {QStringLiteral("TotalNum"), 2},
                  {QStringLiteral("Sal_SKFS"), QStringLiteral("月结")},
                  {QStringLiteral("operater"), QStringLiteral("system")},
                  {QStringLiteral("description"), QStringLiteral("下午送")},
                  {QStringLiteral("KH_DZ"), QStringLiteral("送货地址")}});
        loadToday();

        // 18 columns in all; the first and the last have empty captions.
        QCOMPARE(grid()->columnCount(), 18);
        QCOMPARE(grid()->captions(),
                 (QStringList{QString(), QStringLiteral("Sal_id"), QStringLiteral("NO"), QStringLiteral("时效"),
                              QStringLiteral("编号"), QStringLiteral("客户名称"), QStringLiteral("客户电话"),
                              QStringLiteral("送货员"), QStringLiteral("总金额"), QStringLiteral("收款金额"),
                              QStringLiteral("回桶"), QStringLiteral("收票"), QStringLiteral("数量"),
                              QStringLiteral("收款方式"), QStringLiteral("操作者"), QStringLiteral("备注"),
                              QStringLiteral("配送地址"), QString()}));
        QCOMPARE(grid()->rowCount(), 1);
        QStringList row;
        for (int c = 0; c < 18; ++c)
            row.append(grid()->text(0, c));
        // Column 3 shows 11:23, which is 37 minutes before 12:00:30, with an age of 37. Amounts
        // show without trailing zeros, so 240.5 and 200.
        QCOMPARE(row, (QStringList{QString(), QStringLiteral("1"), QStringLiteral("SH260630-0001"),
                                   QStringLiteral("11:23-37"), QStringLiteral("0007"), QStringLiteral("王一"),
                                   QStringLiteral("13800138000"), QStringLiteral("送气工甲"), QStringLiteral("240.5"),
                                   QStringLiteral("200"), QStringLiteral("2"), QStringLiteral("1"),
                                   QStringLiteral("2"), QStringLiteral("月结"), QStringLiteral("system"),
                                   QStringLiteral("下午送"), QStringLiteral("送货地址"), QString()}));

        QTableView* view = m_fx.frm->datagrid3;
        // Column 0 is 240 twips and column 1 is 16 twips. Columns 2 and 16 take 7% and 12% of the
        // screen width.
        QCOMPARE(view->columnWidth(0), platform::twipsToPixels(240));
        QCOMPARE(view->columnWidth(1), platform::twipsToPixels(16));
        QCOMPARE(view->columnWidth(2), platform::twipsToPixels(screenShareTwips(0.07)));
        QCOMPARE(view->columnWidth(16), platform::twipsToPixels(screenShareTwips(0.12)));
        // The order loader leaves the shared connection open.
        QVERIFY(shared().Conn && shared().Conn->isOpen());
    }

    void rowsAreColouredByStateAndLateness()
    {
        startWindow();
        // The six orders cover each colour case. Closed, at 500 minutes, is far past the limit to
        // show that closed is never late. The 60 and 61 minute orders sit on either side of the
        // limit.
        addOrder(QStringLiteral("unprinted"), minutesBefore(10));
        addOrder(QStringLiteral("assigned"), minutesBefore(11), {{QStringLiteral("Sal_YWY"), QStringLiteral("送气工甲")}});
        addOrder(QStringLiteral("printed"), minutesBefore(12), {{QStringLiteral("Odstate"), 1}});
        addOrder(QStringLiteral("closed"), minutesBefore(500), {{QStringLiteral("Odstate"), 2}});
        addOrder(QStringLiteral("late"), minutesBefore(61));
        addOrder(QStringLiteral("at the limit"), minutesBefore(60));
        loadToday();

        // Unprinted first, then printed, then closed; newest first in each.
        QStringList numbers;
        for (int r = 0; r < grid()->rowCount(); ++r)
            numbers.append(grid()->text(r, 2));
        // The four unprinted orders come first, ordered from 10 to 61 minutes old, even though one
        // of them is late. The printed order follows, then the closed one.
        QCOMPARE(numbers, (QStringList{QStringLiteral("unprinted"), QStringLiteral("assigned"),
                                       QStringLiteral("at the limit"), QStringLiteral("late"),
                                       QStringLiteral("printed"), QStringLiteral("closed")}));

        // These stored colour numbers are compared as they are. The late row's 0x00FFFF paints as
        // QColor(255, 255, 0) below, so the low byte holds red.
        QCOMPARE(grid()->rowColorNumber(rowOf(QStringLiteral("unprinted"))), quint32(0xC0E0FF));
        QCOMPARE(grid()->rowColorNumber(rowOf(QStringLiteral("assigned"))), quint32(0xC0C0FF));
        QCOMPARE(grid()->rowColorNumber(rowOf(QStringLiteral("printed"))), quint32(0xFFC0C0));
        QCOMPARE(grid()->rowColorNumber(rowOf(QStringLiteral("closed"))), quint32(0x80000005));
        QCOMPARE(grid()->rowColorNumber(rowOf(QStringLiteral("late"))), quint32(0x00FFFF));
        QCOMPARE(grid()->rowColorNumber(rowOf(QStringLiteral("at the limit"))), quint32(0xC0E0FF));
        QVERIFY(grid()->text(rowOf(QStringLiteral("late")), 3).endsWith(QStringLiteral("-61")));
        QVERIFY(grid()->text(rowOf(QStringLiteral("at the limit")), 3).endsWith(QStringLiteral("-60")));
        // 500 minutes before 12:00:30 is 03:40:30. A closed order shows that time with no age.
        QCOMPARE(grid()->text(rowOf(QStringLiteral("closed")), 3), QStringLiteral("03:40"));

        // What the grid paints: yellow for the late row, the window colour
        // for the closed one.
        const int late = rowOf(QStringLiteral("late"));
        QCOMPARE(grid()->data(grid()->index(late, 5), Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
        QCOMPARE(grid()->data(grid()->index(late, 17), Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
        // The tick column is fixed and keeps the fixed cells' colour.
        QCOMPARE(grid()->data(grid()->index(late, 0), Qt::BackgroundRole).value<QColor>(),
                 QGuiApplication::palette().color(QPalette::Button));
        // The closed row's 0x80000005 is painted as the palette's Base colour, not as a literal
        // RGB value.
        QCOMPARE(grid()->data(grid()->index(rowOf(QStringLiteral("closed")), 5), Qt::BackgroundRole).value<QColor>(),
                 QGuiApplication::palette().color(QPalette::Base));
    }

    void theTotalsLabels()
    {
        startWindow();
        // A is paid in cash, B is monthly account and part paid, and C uses gas tickets. A's SYJ
        // of 50 shows in none of the three labels checked here.
        addOrder(QStringLiteral("A"), minutesBefore(5),
                 {{QStringLiteral("totlemoney"), 100}, {QStringLiteral("receivemoney"), 100}, {QStringLiteral("SYJ"), 50},
                  {QStringLiteral("HT"), 2}, {QStringLiteral("SP"), 1}, {QStringLiteral("TotalNum"), 2}});
        addOrder(QStringLiteral("B"), minutesBefore(6),
                 {{QStringLiteral("totlemoney"), 100}, {QStringLiteral("receivemoney"), 30}, {QStringLiteral("HT"), 1},
                  {QStringLiteral("Sal_SKFS"), QStringLiteral("月结")}});
        addOrder(QStringLiteral("C"), minutesBefore(7),
                 {{QStringLiteral("totlemoney"), 100.2}, {QStringLiteral("receivemoney"), 30.1}, {QStringLiteral("SP"), 3},
                  {QStringLiteral("TotalNum"), 0}, {QStringLiteral("Sal_SKFS"), QStringLiteral("气票")}});
        loadToday();

        // The total sales are 100 + 100 + 100.2 = 300.2, shown with one decimal and no trailing
        // zeros.
        QCOMPARE(m_fx.frm->SalesNun->text(), QStringLiteral("3 条销售记录  总销售额: ￥300.2"));
        // Received is 100 + 30 + 30.1 = 210.1, and tickets (SP) are 1 + 3 = 4. Unpaid is 70, from
        // B alone: A is fully paid and C's gas tickets never count.
        QCOMPARE(m_fx.frm->SalesRec->text(), QStringLiteral("总收款:￥210.1  总收票 4  张  未收款:70"));
        // Quantity is 2 + 1 (B's default) + 0 = 3. Returned empties (HT) are 2 + 1 = 3, since C's
        // HT comes from the table default of 0.
        QCOMPARE(m_fx.frm->SalesHP->text(), QStringLiteral("总数量 3     回空桶 3"));
        // A quantity of 0 shows an empty cell.
        QCOMPARE(grid()->text(rowOf(QStringLiteral("C")), 12), QString());
        QCOMPARE(grid()->text(rowOf(QStringLiteral("B")), 12), QStringLiteral("1"));
    }

    void aNewOrderShowsZeroReturnsAndTickets()
    {
        startWindow();
        // Saving an order writes no returned empties, tickets or deposit;
        // the table's defaults make them 0, so the order can be ticked.
        addOrder(QStringLiteral("new"), minutesBefore(1));
        loadToday();
        // Columns 10 and 11 hold returned empties and tickets. They read "0" even though addOrder
        // never sets them, unlike a zero quantity in column 12, which shows empty.
        QCOMPARE(grid()->text(0, 10), QStringLiteral("0"));
        QCOMPARE(grid()->text(0, 11), QStringLiteral("0"));
        auto syj = m_fx.db->scalar(QStringLiteral("SELECT SYJ FROM Sales"));
        QVERIFY(syj);
        QCOMPARE(syj->toInt(), 0);
    }

    void anEmptyListReadsZero()
    {
        startWindow();
        loadToday();
        // With no rows, the 18 captioned columns stay and every total reads 0.
        QCOMPARE(grid()->rowCount(), 0);
        QCOMPARE(grid()->columnCount(), 18);
        QCOMPARE(m_fx.frm->SalesNun->text(), QStringLiteral("0 条销售记录  总销售额: ￥0"));
        QCOMPARE(m_fx.frm->SalesRec->text(), QStringLiteral("总收款:￥0  总收票 0  张  未收款:0"));
        QCOMPARE(m_fx.frm->SalesHP->text(), QStringLiteral("总数量 0     回空桶 0"));
    }

    void aFailingSelectIsReportedAndEmptiesTheList()
    {
        startWindow();
        addOrder(QStringLiteral("A"), minutesBefore(5), {{QStringLiteral("totlemoney"), 100}});
        loadToday();
        const QString count = m_fx.frm->SalesNun->text();
        // From here on, message boxes are recorded by the hook instead of shown, so the failing
        // select's error can be checked.
        platform::MsgBoxHook::install();
        // Only a select is passed here. The order list gets no date parameters.
        app::LoadOrderGrid(QStringLiteral("select Sal_ID from NoSuchTable"));
        QCOMPARE(platform::MsgBoxHook::count(), 1);
        QVERIFY(platform::MsgBoxHook::last().prompt.contains(QStringLiteral("NoSuchTable")));
        QCOMPARE(platform::MsgBoxHook::last().style, int(platform::vbOKOnly));
        QCOMPARE(platform::MsgBoxHook::last().title, QString::fromLatin1(platform::kProgramTitle));
        // A failed select empties the rows but keeps the captions. The count label keeps its
        // previous text, while the receipt and quantity labels drop to 0.
        QCOMPARE(grid()->rowCount(), 0);
        QCOMPARE(grid()->caption(5), QStringLiteral("客户名称"));
        QCOMPARE(m_fx.frm->SalesNun->text(), count);
        QCOMPARE(m_fx.frm->SalesRec->text(), QStringLiteral("总收款:￥0  总收票 0  张  未收款:0"));
        QCOMPARE(m_fx.frm->SalesHP->text(), QStringLiteral("总数量 0     回空桶 0"));
    }

    void aReloadClearsTicksAndSortMarks()
    {
        startWindow();
        addOrder(QStringLiteral("A"), minutesBefore(5));
        loadToday();
        // Ticks column 0 and puts a sort arrow in column 8's caption. The reload must clear both,
        // not carry them over to the new rows.
        QVERIFY(grid()->setData(grid()->index(0, 0), QStringLiteral("√")));
        QVERIFY(grid()->setHeaderData(8, Qt::Horizontal, QStringLiteral("↓总金额")));
        loadToday();
        QCOMPARE(grid()->text(0, 0), QString());
        QCOMPARE(grid()->caption(8), QStringLiteral("总金额"));
    }

    void aCallersSelectWithItsOwnConditionAndFewerFields()
    {
        startWindow();
        // Dated 2025, outside today's range. This select has no date condition, so only the
        // operator decides which rows come back. The apostrophe is bound as a parameter, not
        // written into the SQL text.
        addOrder(QStringLiteral("mine"), QStringLiteral("2025-01-02 08:00:00"),
                 {{QStringLiteral("operater"), QStringLiteral("O'Neil")}});
        addOrder(QStringLiteral("other"), minutesBefore(5), {{QStringLiteral("operater"), QStringLiteral("system")}});
        // Fields land in their own columns, not in the order the select lists them. So Sal_NO goes
        // to column 2 and KH_KH to column 5.
        app::LoadOrderGrid(QStringLiteral("select a.Sal_ID,a.Sal_NO,b.KH_KH,a.Odstate,a.Sal_DATE from Sales a "
                                          "inner join Company b on b.KH_NO=a.KH_NO where a.operater=? order by a.Sal_ID desc"),
                           {QStringLiteral("O'Neil")});
        QCOMPARE(grid()->rowCount(), 1);
        QCOMPARE(grid()->text(0, 2), QStringLiteral("mine"));
        QCOMPARE(grid()->text(0, 5), QStringLiteral("王一"));
        // Fields the select does not return leave their columns empty.
        QCOMPARE(grid()->text(0, 6), QString());
        QCOMPARE(grid()->text(0, 8), QString());
        // The select returns no totlemoney, so the total reads 0 even though the order is in the
        // table.
        QCOMPARE(m_fx.frm->SalesNun->text(), QStringLiteral("1 条销售记录  总销售额: ￥0"));
    }

    void longListsAndLargeSumsStayRight()
    {
        startWindow();
        // The 33000 inserts run in a single transaction. They must be committed before loadToday
        // reads them.
        db::Transaction tx(*m_fx.db);
        auto insert = m_fx.db->prepare(QStringLiteral(
            "INSERT INTO Sales (Sal_NO, KH_NO, Sal_DATE, totlemoney, receivemoney, TotalNum, Odstate, Sal_SKFS) "
            "VALUES (?, '0007', ?, 1000.5, 0, 1, 2, '现金')"));
        QVERIFY(insert);
        for (int i = 0; i < 33000; ++i) {
            // The prepared insert is reused, so it is reset before each new binding.
            insert->reset();
            // i % 600 keeps every order within 599 minutes of 12:00:30, so every order falls on
            // the selected day.
            QVERIFY(insert->bindAll({QString::number(i), minutesBefore(i % 600)}));
            QVERIFY(insert->execute());
        }
        QVERIFY(tx.commit());
        loadToday();
        // 33000 is above 32767, so the row count passes what a signed 16-bit value can hold.
        QCOMPARE(grid()->rowCount(), 33000);
        // Each order is 1000.5, and 33000 × 1000.5 = 33016500.
        QCOMPARE(m_fx.frm->SalesNun->text(), QStringLiteral("33000 条销售记录  总销售额: ￥33016500"));
        // Nothing is received and cash counts, so the whole 33016500 is unpaid even though every
        // order is closed.
        QCOMPARE(m_fx.frm->SalesRec->text(), QStringLiteral("总收款:￥0  总收票 0  张  未收款:33016500"));
    }
};

QTEST_MAIN(TestOrderList)
#include "test_orderlist.moc"
