// The cash and profit statement, the income and expense statement and the
// other charges: grids, lists, labels and totals over a fixture, the run at
// opening, the range of each kind of date, and the export read back.
#include "app/tablemodel.h"
#include "platform/colors.h"
#include "reportfixture.h"
#include "reports/Repqtchar.h"
#include "reports/repSZMXB.h"
#include "reports/repXJPHB.h"

#include <QDateEdit>
#include <QLabel>
#include <QTableView>
#include <QToolButton>

namespace MsgBoxHook = platform::MsgBoxHook;
namespace DialogHook = platform::DialogHook;
using Rows = QList<QStringList>;

namespace {

// Reads each column's horizontal header text in column order, so a test can compare a grid's
// captions as one list.
QStringList captions(const QTableView* grid)
{
    QStringList out;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        out.append(grid->model()->headerData(c, Qt::Horizontal).toString());
    return out;
}

// Copies every cell's display text row by row; a cell with no value reads as an empty string,
// which is how a missing amount shows in the expected rows.
Rows cells(const QTableView* grid)
{
    Rows out;
    const QAbstractItemModel* model = grid->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model->columnCount(); ++c)
            row.append(model->data(model->index(r, c)).toString());
        out.append(row);
    }
    return out;
}

// Returns the cell's BackgroundRole value; an invalid QVariant means the model sets no colour for
// that cell.
QVariant background(const QTableView* grid, int row, int column)
{
    return grid->model()->data(grid->model()->index(row, column), Qt::BackgroundRole);
}

// Both dates are parsed as ISO yyyy-MM-dd text, so callers pass strings such as "2024-05-10".
void setRange(QDateEdit* from, QDateEdit* to, const char* start, const char* end)
{
    from->setDate(QDate::fromString(QString::fromLatin1(start), Qt::ISODate));
    to->setDate(QDate::fromString(QString::fromLatin1(end), Qt::ISODate));
}

} // namespace

// Each slot starts from a reset fixture, and init also empties the three tables this file fills,
// so no slot sees rows left by another.
class TestCashReports : public QObject {
    Q_OBJECT

    ReportFixture m_fx;

    // Converts the table name from UTF-8 and hands the row to the fixture.
    void insert(const char* table, const db::FieldValues& fields)
    {
        m_fx.insert(QString::fromUtf8(table), fields);
    }

    // Orders, cash entries and purchases of 10 to 12 May 2024 and around
    // it; the orders' range takes in midnight after the end day, the
    // entries' and purchases' ranges stop before it.
    void fixture()
    {
        // Only customers 0001 and 0002 exist; the order and the cash entry for 9999 check that
        // rows without a customer drop out.
        m_fx.customer(QStringLiteral("0001"), QStringLiteral("张三"));
        m_fx.customer(QStringLiteral("0002"), QStringLiteral("李四"));
        // Every order gets the same delivery person and operator, and its description is "备注" plus
        // its flag; the grid shows the order number as "SH" plus the flag, which lets the tests
        // tell the rows apart.
        const auto o = [this](const char* flag, const char* customer, const char* when, int state, double total,
                              double received, const QVariant& empties, const QVariant& tickets, double quantity) {
            m_fx.order(QString::fromLatin1(flag), QString::fromLatin1(customer), QString::fromLatin1(when),
                       {{QStringLiteral("Odstate"), state},
                        {QStringLiteral("totlemoney"), total},
                        {QStringLiteral("receivemoney"), received},
                        {QStringLiteral("HT"), empties},
                        {QStringLiteral("SP"), tickets},
                        {QStringLiteral("TotalNum"), quantity},
                        {QStringLiteral("Sal_YWY"), QStringLiteral("王师傅")},
                        {QStringLiteral("operater"), QStringLiteral("system")},
                        {QStringLiteral("description"), QStringLiteral("备注") + QString::fromLatin1(flag)}});
        };
        // In the range 10 to 12 May the report keeps A, B, C, G and D (midnight after the end):
        // totals 120+90+45+10+1 = 266, received 100+0+45+10+1 = 156, tickets 2 (from B), quantity
        // 1+2+1+1+1 = 6 and empties 1+1 = 2 (A and D); E has no customer and F falls a second past
        // midnight.
        o("A", "0001", "2024-05-10 09:00:00", 2, 120, 100, 1, 0, 1);
        o("B", "0002", "2024-05-11 10:00:00", 0, 90, 0, 0, 2, 2);
        o("C", "0001", "2024-05-12 08:00:00", 1, 45, 45, QVariant(), QVariant(), 1);
        o("D", "0002", "2024-05-13 00:00:00", 2, 10, 10, 1, 0, 1);  // midnight after the end
        o("E", "9999", "2024-05-11 10:00:00", 2, 999, 999, 9, 9, 9);  // no such customer
        o("F", "0001", "2024-05-13 00:00:01", 2, 999, 999, 9, 9, 9);
        o("G", "0001", "2024-05-11 11:00:00", 3, 1, 1, 0, 0, 1);  // a state of no colour

        // Each cash entry's note is "记" plus its item name, so the journal's note column can be
        // predicted from the item.
        const auto cash = [this](const char* customer, const char* when, const QString& item, const QVariant& amount) {
            insert("XJMX", {{QStringLiteral("KH_NO"), QString::fromLatin1(customer)},
                            {QStringLiteral("FSDate"), QString::fromLatin1(when)},
                            {QStringLiteral("XJitemName"), item},
                            {QStringLiteral("XJJE"), amount},
                            {QStringLiteral("XJBZ"), QStringLiteral("记") + item},
                            {QStringLiteral("XJCZZ"), QStringLiteral("小王")}});
        };
        // Income counts 收押金 100 and 充气票款 20, giving 120; expense counts 退押金 30 and 付其它款 5, giving
        // 35; 杂项 is in neither sum, and 收其它款 has no amount, so it adds nothing to either.
        cash("0001", "2024-05-10 00:00:00", QStringLiteral("收押金"), 100);
        cash("0002", "2024-05-11 00:00:00", QStringLiteral("退押金"), 30);
        cash("0001", "2024-05-11 08:00:00", QStringLiteral("杂项"), 7);  // counted in neither
        cash("0001", "2024-05-11 09:00:00", QStringLiteral("收其它款"), QVariant());  // no amount
        cash("0002", "2024-05-12 00:00:00", QStringLiteral("付其它款"), 5);
        cash("0001", "2024-05-12 15:30:00", QStringLiteral("充气票款"), 20);
        cash("0001", "2024-05-13 00:00:00", QStringLiteral("收月结款"), 1000);  // the day after the end
        cash("9999", "2024-05-11 00:00:00", QStringLiteral("收押金"), 500);    // no such customer
        cash("0001", "2024-05-09 00:00:00", QStringLiteral("收押金"), 500);

        // Every purchase has the same total of 1000 and 5 returned cylinders; only the paid amount
        // changes, and the purchase expense is the sum of what was paid.
        const auto bought = [this](const char* no, const char* when, const QVariant& paid) {
            insert("Jhd", {{QStringLiteral("JHD_NO"), QString::fromLatin1(no)},
                           {QStringLiteral("GYS_MC"), QStringLiteral("气站")},
                           {QStringLiteral("JHD_DATE"), QString::fromLatin1(when)},
                           {QStringLiteral("JHD_JE"), 1000},
                           {QStringLiteral("JHD_SKJE"), paid},
                           {QStringLiteral("JHD_HP"), 5},
                           {QStringLiteral("JHD_BZ"), QStringLiteral("批") + QString::fromLatin1(no)}});
        };
        // Purchases in range pay 800 + nothing + 0.5 = 800.5; JH4 falls on the day after the end
        // and JH5 before the start.
        bought("JH1", "2024-05-10 00:00:00", 800);
        bought("JH2", "2024-05-12 00:00:00", QVariant());  // nothing paid yet
        bought("JH3", "2024-05-11 00:00:00", 0.5);
        bought("JH4", "2024-05-13 00:00:00", 300);  // the day after the end
        bought("JH5", "2024-05-09 00:00:00", 300);
    }

    // The journal's rows in the range, newest first.
    static Rows journalRows()
    {
        // Rows that fall on midnight show the date alone; a missing amount is empty; the customer
        // name is looked up from the number; the first column is empty. The 9999 entry, the one on
        // 13 May and the one on 9 May do not appear.
        return {{"", "2024-05-12 15:30:00", "0001", "张三", "充气票款", "20", "记充气票款", "小王"},
                {"", "2024-05-12", "0002", "李四", "付其它款", "5", "记付其它款", "小王"},
                {"", "2024-05-11 09:00:00", "0001", "张三", "收其它款", "", "记收其它款", "小王"},
                {"", "2024-05-11 08:00:00", "0001", "张三", "杂项", "7", "记杂项", "小王"},
                {"", "2024-05-11", "0002", "李四", "退押金", "30", "记退押金", "小王"},
                {"", "2024-05-10", "0001", "张三", "收押金", "100", "记收押金", "小王"}};
    }

    static QStringList journalCaptions()
    {
        // Both statements share these journal captions; the first column has no caption.
        return {"", "时间", "编号", "客户", "费用项目", "发生金额", "备注", "操作者"};
    }

    // Shows the window, sets both date pickers and clicks the query button as a user would, so the
    // query runs through the button's signal.
    template <class Window>
    Window* openOn(const char* start, const char* end)
    {
        auto* w = app::forms::show<Window>();
        setRange(w->Text1, w->Text2, start, end);
        w->command3->click();
        return w;
    }

    // ---- Other charges -------------------------------------------------------

    void chargesFixture()
    {
        // An empty kind is passed as QString() and a missing amount as QVariant(), to check how
        // each of them is counted.
        const auto charge = [this](const char* when, const QVariant& kind, const char* name, const QVariant& amount) {
            insert("CharMX", {{QStringLiteral("CHDate"), QString::fromLatin1(when)},
                              {QStringLiteral("SZflag"), kind},
                              {QStringLiteral("CHName"), QString::fromUtf8(name)},
                              {QStringLiteral("XJJE"), amount},
                              {QStringLiteral("XJBZ"), QStringLiteral("五月")},
                              {QStringLiteral("XJCZZ"), QStringLiteral("小王")}});
        };
        // In range there are four expenses and one income: 水电 200, 杂费 50 and 退回 30 give an expense
        // of 280, and 房租 1000 is the income; 废品 has no amount, and the rows on 13 and 9 May fall
        // outside.
        charge("2024-05-11 00:00:00", QStringLiteral("支出"), "水电", 200);
        charge("2024-05-10 00:00:00", QStringLiteral("收入"), "房租", 1000);
        charge("2024-05-11 00:00:00", QString(), "杂费", 50);       // no kind: expense
        charge("2024-05-12 00:00:00", QStringLiteral("退款"), "退回", 30);  // any other kind: expense
        charge("2024-05-12 18:00:00", QStringLiteral("收入"), "废品", QVariant());  // no amount
        charge("2024-05-13 00:00:00", QStringLiteral("收入"), "次日", 999);  // the day after the end
        charge("2024-05-09 00:00:00", QStringLiteral("收入"), "前日", 999);
    }

    static Rows chargeRows()
    {
        // The amount sits in the column for its kind, and the other column holds two spaces; a
        // missing amount is empty; the totals row is numbered after the last line and carries "
        // 总计:" in the name column.
        return {{"1", "2024-05-10", "房租", "1000", "  ", "五月", "小王"},
                {"2", "2024-05-11", "水电", "  ", "200", "五月", "小王"},
                {"3", "2024-05-11", "杂费", "  ", "50", "五月", "小王"},
                {"4", "2024-05-12", "退回", "  ", "30", "五月", "小王"},
                {"5", "2024-05-12 18:00:00", "废品", "", "  ", "五月", "小王"},
                {"6", "", "  总计:", "1000", "280", "", ""}};
    }

private slots:
    // The program starts once for the whole class and stops after the last slot.
    void initTestCase() { m_fx.startProgram(); }
    void cleanupTestCase() { m_fx.stopProgram(); }
    void init()
    {
        // The tables filled by this file are emptied after the fixture reset; each DELETE must
        // succeed, or the test stops.
        m_fx.reset();
        for (const char* table : {"XJMX", "Jhd", "CharMX"})
            QVERIFY(m_fx.db->exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table))).ok());
    }

    // ---- Cash and profit statement ----------------------------------------

    void cashStatementRunsForTodayAsItOpens()
    {
        // The pickers open on today and the grids already carry their captions, while the fixture
        // has nothing today, so every label reads zero and no message is shown.
        fixture();
        auto* w = app::forms::show<repXJPHB>();
        QCOMPARE(w->Text1->date(), QDate::currentDate());
        QCOMPARE(w->Text2->date(), QDate::currentDate());
        QCOMPARE(captions(w->datagrid3),
                 (QStringList{"", "Sal_id", "时间", "编号", "客户名称", "送货员", "总金额", "收款金额", "回瓶", "收票",
                              "数量", "操作者", "备注"}));
        QCOMPARE(captions(w->DataGrid1), journalCaptions());
        QCOMPARE(w->datagrid3->model()->rowCount(), 0);
        QCOMPARE(w->DataGrid1->model()->rowCount(), 0);
        QCOMPARE(w->SalesNun->text(), QStringLiteral("0 条订气记录  总销售额:￥0"));
        QCOMPARE(w->SalesRec->text(), QStringLiteral("总现金: ￥0  总收票 0 张"));
        QCOMPARE(w->SalesHP->text(), QStringLiteral("总数量 0  回空瓶 0"));
        QCOMPARE(w->XJSR1->text(), QStringLiteral("0 条收支记录  收入总金额:￥0 元"));
        QCOMPARE(w->XJZC1->text(), QStringLiteral("支出金额:￥0 元  进货支出:￥0 元"));
        QCOMPARE(w->Label3->text(), QStringLiteral("期间收支利润:￥0 元"));
        QCOMPARE(MsgBoxHook::count(), 0);
    }

    void cashStatementOfARange()
    {
        fixture();
        // The query covers 10 to 12 May; the five expected orders are the ones traced in the
        // fixture.
        auto* w = openOn<repXJPHB>("2024-05-10", "2024-05-12");
        const Rows orders = cells(w->datagrid3);
        QCOMPARE(orders.size(), 5);
        // Unprinted, printed, closed (newest first), then any other state.
        QStringList numbers;
        // Column 2 holds the order number. State 0 is B, state 1 is C, state 2 gives D before A,
        // and state 3 is G, which makes the order B, C, D, A, G.
        for (const QStringList& row : orders)
            numbers.append(row[2]);
        QCOMPARE(numbers, (QStringList{"SHB", "SHC", "SHD", "SHA", "SHG"}));
        // mid(2) skips the blank first column and the key; C's empties and tickets were stored
        // without values, so they show as empty.
        QCOMPARE(orders[1].mid(2), (QStringList{"SHC", "0001", "张三", "王师傅", "45", "45", "", "", "1", "system",
                                                "备注C"}));
        QCOMPARE(orders[0][0], QString());
        QVERIFY(!orders[0][1].isEmpty());  // the order's key

        // These labels come from the sums traced in the fixture: 266, 156, 2 tickets, quantity 6
        // and 2 empties.
        QCOMPARE(w->SalesNun->text(), QStringLiteral("5 条订气记录  总销售额:￥266"));
        QCOMPARE(w->SalesRec->text(), QStringLiteral("总现金: ￥156  总收票 2 张"));
        QCOMPARE(w->SalesHP->text(), QStringLiteral("总数量 6  回空瓶 2"));

        QCOMPARE(cells(w->DataGrid1), journalRows());
        // The six journal rows in range make up the count; the amounts 120, 35 and 800.5 come from
        // the fixture sums.
        QCOMPARE(w->XJSR1->text(), QStringLiteral("6 条收支记录  收入总金额:￥120 元"));
        QCOMPARE(w->XJZC1->text(), QStringLiteral("支出金额:￥35 元  进货支出:￥800.5 元"));
        // Received 156, income 120, expense 35, purchases 800.5.
        QCOMPARE(w->Label3->text(), QStringLiteral("期间收支利润:￥-559.5 元"));
        QCOMPARE(MsgBoxHook::count(), 0);
    }

    void ordersAreColouredByTheirState()
    {
        fixture();
        auto* w = openOn<repXJPHB>("2024-05-10", "2024-05-12");
        // Closed orders are expected in the colour that platform::colorFromNumber returns for this
        // number, not in a fixed RGB value.
        const QColor window = platform::colorFromNumber(0x80000005);
        struct Expect {
            int row;
            QVariant colour;
        };
        // The rows follow the sorted order: row 0 is B (state 0), row 1 is C (state 1), rows 2 and
        // 3 are the closed D and A, and row 4 is G, whose state sets no background. Columns 1, 6
        // and 12 sample the width of each row.
        for (const Expect& e : {Expect{0, QColor(255, 224, 192)}, Expect{1, QColor(192, 192, 255)},
                                Expect{2, window}, Expect{3, window}, Expect{4, QVariant()}}) {
            for (int column : {1, 6, 12})
                QCOMPARE(background(w->datagrid3, e.row, column), e.colour);
        }
        // Column 0 is left out of the state colouring.
        QVERIFY(background(w->datagrid3, 0, 0) != QVariant(QColor(255, 224, 192)));
    }

    void emptyRangesGiveZeros()
    {
        fixture();
        // A start after the end matches nothing, so both grids are empty and the labels fall back
        // to zero.
        auto* w = openOn<repXJPHB>("2024-05-14", "2024-05-12");
        QCOMPARE(w->datagrid3->model()->rowCount(), 0);
        QCOMPARE(w->DataGrid1->model()->rowCount(), 0);
        QCOMPARE(w->SalesNun->text(), QStringLiteral("0 条订气记录  总销售额:￥0"));
        QCOMPARE(w->Label3->text(), QStringLiteral("期间收支利润:￥0 元"));
    }

    // ---- Income and expense statement -----------------------------------------

    void incomeStatementOfARange()
    {
        fixture();
        // This statement opens with empty grids and zero labels, unlike the cash statement, which
        // already has captions when it opens.
        auto* w = app::forms::show<repSZMXB>();
        QCOMPARE(w->datagrid3->model()->rowCount(), 0);
        QCOMPARE(w->XJSR1->text(), QStringLiteral("0 条收支记录  收入总金额:￥0 元"));
        QCOMPARE(w->Label3->text(), QStringLiteral("期间收支利润:￥0 元"));

        setRange(w->Text1, w->Text2, "2024-05-10", "2024-05-12");
        // The click handler is called directly here, not through the button.
        w->command3_Click();
        QCOMPARE(captions(w->datagrid3), journalCaptions());
        QCOMPARE(cells(w->datagrid3), journalRows());
        // The first two columns and the last one have no caption.
        QCOMPARE(captions(w->DataGrid1),
                 (QStringList{"", "", "时间", "单号", "供应商", "总金额", "付款金额", "回瓶", "备注", ""}));
        // Purchases are listed newest first; JH2's missing payment shows as empty, and JH4 and JH5
        // fall outside the range.
        QCOMPARE(cells(w->DataGrid1),
                 (Rows{{"", "", "2024-05-12", "JH2", "气站", "1000", "", "5", "批JH2", ""},
                       {"", "", "2024-05-11", "JH3", "气站", "1000", "0.5", "5", "批JH3", ""},
                       {"", "", "2024-05-10", "JH1", "气站", "1000", "800", "5", "批JH1", ""}}));
        QCOMPARE(w->XJSR1->text(), QStringLiteral("6 条收支记录  收入总金额:￥120 元"));
        QCOMPARE(w->XJZC1->text(), QStringLiteral("支出金额:￥35 元  进货支出:￥800.5 元"));
        // Sales take no part: 120 - 35 - 800.5.
        QCOMPARE(w->Label3->text(), QStringLiteral("期间收支利润:￥-715.5 元"));
    }

    void aFailedRunIsToldAndKeepsWhatWasShown()
    {
        fixture();
        // Both windows are first filled with the 10 to 12 May results, so it can be seen that a
        // failed run leaves them as they were.
        auto* cash = openOn<repXJPHB>("2024-05-10", "2024-05-12");
        auto* income = openOn<repSZMXB>("2024-05-10", "2024-05-12");
        // Once XJMX is renamed, the journal query of either window fails.
        QVERIFY(m_fx.db->exec(QStringLiteral("ALTER TABLE XJMX RENAME TO XJMX_away")).ok());
        // The guard renames the table back even when a check below ends the slot early, so the
        // slots that follow find XJMX again.
        const auto putBack = qScopeGuard([this] {
            QVERIFY(m_fx.db->exec(QStringLiteral("ALTER TABLE XJMX_away RENAME TO XJMX")).ok());
        });
        // The narrower range would change the counts if the run succeeded, so finding the 10 to 12
        // May values afterwards shows that the earlier result was kept.
        setRange(cash->Text1, cash->Text2, "2024-05-10", "2024-05-10");
        cash->command3_Click();
        QCOMPARE(MsgBoxHook::count(), 1);
        // The orders grid and its label keep the earlier result too, although the failure came
        // from the journal table.
        QCOMPARE(cash->datagrid3->model()->rowCount(), 5);
        QCOMPARE(cash->SalesNun->text(), QStringLiteral("5 条订气记录  总销售额:￥266"));
        QCOMPARE(cells(cash->DataGrid1), journalRows());
        QCOMPARE(cash->Label3->text(), QStringLiteral("期间收支利润:￥-559.5 元"));
        // Pending events run before the next click, so that window's failure gets its own message.
        QCoreApplication::processEvents();  // the next action is told again
        income->command3_Click();
        // The second message comes from the income window, and its purchases grid and profit keep
        // the earlier values.
        QCOMPARE(MsgBoxHook::count(), 2);
        QCOMPARE(income->DataGrid1->model()->rowCount(), 3);
        QCOMPARE(income->Label3->text(), QStringLiteral("期间收支利润:￥-715.5 元"));
    }

    // ---- Other charges --------------------------------------------------------

    void chargesOpenEmpty()
    {
        chargesFixture();
        auto* w = app::forms::show<Repqtchar>();
        QCOMPARE(w->Text1->date(), QDate::currentDate());
        QCOMPARE(w->Text2->date(), QDate::currentDate());
        // Nothing is queried when the window opens, so the list has no columns yet.
        QCOMPARE(w->ListView1->columnCount(), 0);
        // Label3 shows the export prompt; a click on it exports, as the export test shows.
        QCOMPARE(w->Label3->text(), QStringLiteral("导出到Excel文件"));
    }

    void chargesOfARange()
    {
        chargesFixture();
        auto* w = openOn<Repqtchar>("2024-05-10", "2024-05-12");
        QCOMPARE(ReportFixture::titles(w->ListView1),
                 (QStringList{"序号", "录入时间", "项目名称", "收入", "支出", "备注", "操作者"}));
        QCOMPARE(ReportFixture::rows(w->ListView1), chargeRows());

        // With the start after the end, only the totals row remains, numbered 1 and with zero
        // sums.
        setRange(w->Text1, w->Text2, "2024-05-13", "2024-05-12");
        w->command3_Click();
        QCOMPARE(ReportFixture::rows(w->ListView1), (Rows{{"1", "", "  总计:", "0", "0", "", ""}}));
        QCOMPARE(MsgBoxHook::count(), 0);
    }

    void chargesExportFromPictureOrLabel()
    {
        chargesFixture();
        auto* w = openOn<Repqtchar>("2024-05-10", "2024-05-12");
        // The end date is changed after the query without running it again: the sheet's date line
        // reads 31 May, while the rows still come from the last query.
        w->Text2->setDate(QDate(2024, 5, 31));  // the date line follows the pickers
        const QString byPicture = m_fx.folder->file(QStringLiteral("费用1.xlsx"));
        const QString byLabel = m_fx.folder->file(QStringLiteral("费用2.xlsx"));
        // Each queued name answers the next save dialog, so the picture and the label each export
        // to their own file.
        DialogHook::queueFileName(byPicture);
        w->Image1->click();
        DialogHook::queueFileName(byLabel);
        QTest::mouseClick(w->Label3, Qt::LeftButton);
        QCOMPARE(DialogHook::count(), 2);
        // Each of the two exports makes one shell call.
        QCOMPARE(platform::ShellHook::calls().size(), 2);
        for (const QString& path : {byPicture, byLabel}) {
            const platform::Worksheet* sheet = m_fx.workbook(path);
            QVERIFY(sheet);
            // The title goes to row 0, column 2, at font size 20.
            QCOMPARE(sheet->text(0, 2), QStringLiteral("   其它费用明细导出表 "));
            QCOMPARE(sheet->fontSize(0, 2), 20.0);
            QCOMPARE(sheet->text(1, 0), QStringLiteral("从 2024-05-10到 2024-05-31为止: "));
            // The header row is row 2, and each caption has three trailing spaces.
            QCOMPARE(ReportFixture::sheetRows(sheet, 2, 7).first(),
                     (QStringList{"序号   ", "录入时间   ", "项目名称   ", "收入   ", "支出   ", "备注   ", "操作者   "}));
            // Only the first five columns get a width; std::nullopt stands for a column with no
            // width set.
            const QList<std::optional<double>> widths = {3, 15, 15, 15, 10, std::nullopt, std::nullopt};
            for (int c = 0; c < widths.size(); ++c)
                QCOMPARE(sheet->columnWidth(c), widths[c]);
            // Data starts at row 3 and matches the list cell for cell, the totals row included.
            QCOMPARE(ReportFixture::sheetRows(sheet, 3, 7), chargeRows());  // the totals row too
            // Amounts are written as numbers: row 3, column 3 is 房租's income of 1000.
            QCOMPARE(sheet->cell(3, 3).type, platform::SheetCell::Type::Number);
        }
        QCOMPARE(MsgBoxHook::count(), 0);
    }

    void chargesExportBeforeAnyQuery()
    {
        auto* w = app::forms::show<Repqtchar>();
        const QString path = m_fx.folder->file(QStringLiteral("空.xlsx"));
        DialogHook::queueFileName(path);
        // Exporting before any query still writes the title, the date line and the headers.
        w->Image1_Click();
        const platform::Worksheet* sheet = m_fx.workbook(path);
        QVERIFY(sheet);
        QCOMPARE(sheet->rowCount(), 3);  // title, date line and headers
        // The header row is written in full even though there are no data rows.
        QCOMPARE(sheet->text(2, 6), QStringLiteral("操作者   "));
    }
};

QTEST_MAIN(TestCashReports)
#include "test_cashreports.moc"
