// Exported workbooks, read back cell by cell.
#include "app/excelexport.h"
#include "app/module1.h"
#include "platform/dateformats.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "platform/shell.h"
#include "platform/xlsxreader.h"
#include "platform/xlsxwriter.h"

#include "testenv.h"

#include <QDir>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <xlsxwriter.h>

using platform::SheetCell;

namespace {

// An order grid as the main window fills it: column 0 the tick, 1 the order
// key, 2 to 16 the shown columns.
std::unique_ptr<QStandardItemModel> orderGrid(const QList<QStringList>& orders)
{
    // 17 columns: tick, order key, then the 15 shown columns.
    auto model = std::make_unique<QStandardItemModel>(0, 17);
    // One grid row per order, its cells in the order given.
    for (const QStringList& o : orders) {
        QList<QStandardItem*> row;
        for (const QString& text : o)
            row.append(new QStandardItem(text));
        // The model takes over the items appended here.
        model->appendRow(row);
    }
    return model;
}

QStringList order(const QString& tick, const QString& id, const QString& number, const QString& customer,
                  const QString& total)
{
    // The values sit in grid columns 0 to 16: column 4 holds a code with a leading zero to check
    // it stays text, and columns 8 and 9 both get the total, which the sort test orders by.
    return {tick,      id,          number, "2小时", "0012",   customer, "13800138000", "王师傅", total,
            total,     "1",         "0",    "1",     "现金",   "system", "",            "东门路8号"};
}

} // namespace

class TestExcelExport : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void orderListReadsBackCellByCell();
    void orderListInSortedOrderWithoutTicks();
    void emptyOrderListPutsFooterOnRowSix();
    void listWithoutSecondLineOrFooter();
    void unwritableWorkbookToldWithPathAndCause_data();
    void unwritableWorkbookToldWithPathAndCause();
    void saveDialogOpensInTheDocumentsFolder();
    void everyExportIsANewWorkbook();
    void queryRowsPastedFromA1();
    void failedQueryGivesEmptyWorkbook();
    void readerTakesWorkbooksOfOtherMakers();
    void readerTakesOlderXlsWorkbooks();
    void readerRefusesWhatIsNoWorkbook();

private:
    // The workbook the last export opened, read back.
    const platform::Worksheet* openedSheet();

    // A fresh program folder per test, whose connection string init() puts into the shared state.
    std::unique_ptr<testenv::ProgramFolder> m_folder;
    // Every workbook an export writes to the temporary folder lands here, because init() points
    // TMPDIR at it.
    std::unique_ptr<QTemporaryDir> m_temp;
    // TMPDIR as it was before the test, with m_hadTmp telling an unset variable from an empty one,
    // so cleanup() can put it back exactly.
    QByteArray m_oldTmp;
    bool m_hadTmp = false;
    // Lives as long as the test object, so one test sees the loads of earlier ones; each load
    // replaces what it held.
    platform::WorkbookReader m_reader;
};

void TestExcelExport::init()
{
    m_folder = std::make_unique<testenv::ProgramFolder>();
    m_temp = std::make_unique<QTemporaryDir>();
    // Both the presence and the value are kept, since qgetenv alone cannot tell unset from empty.
    m_hadTmp = qEnvironmentVariableIsSet("TMPDIR");
    m_oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(m_temp->path()));
    // Shared state is reset before the connection string is set, so nothing left by an earlier
    // test reaches this one.
    app::resetShared();
    app::shared().ConnStr = m_folder->connStr();
    // The shell hook records each open request; openedSheet() reads the last one to find the
    // workbook an export opened.
    platform::ShellHook::install();
    platform::MsgBoxHook::install();
    // Clears recorded messages so every test starts counting at zero.
    platform::MsgBoxHook::clear();
}

void TestExcelExport::cleanup()
{
    platform::ShellHook::uninstall();
    platform::MsgBoxHook::uninstall();
    // Closes any shared connection before the folder holding its file is deleted below.
    app::CloseConn();
    // An unset TMPDIR is unset again rather than set to an empty value.
    if (m_hadTmp)
        qputenv("TMPDIR", m_oldTmp);
    else
        qunsetenv("TMPDIR");
    // The temporary folder goes before the program folder, the reverse of init().
    m_temp.reset();
    m_folder.reset();
}

// Returns the single sheet of the workbook the last open request named, or nullptr when the last
// shell call is no open request, or the file lies outside the temporary folder, is not .xlsx,
// cannot be read or has more than one sheet.
const platform::Worksheet* TestExcelExport::openedSheet()
{
    const auto calls = platform::ShellHook::calls();
    if (calls.isEmpty() || calls.last().kind != platform::ShellHook::Call::OpenUrl)
        return nullptr;
    const QString path = calls.last().url.toLocalFile();
    if (!path.startsWith(m_temp->path()) || !path.endsWith(".xlsx") || !m_reader.load(path))
        return nullptr;
    return m_reader.sheetCount() == 1 ? m_reader.sheet(0) : nullptr;
}

void TestExcelExport::orderListReadsBackCellByCell()
{
    // Three orders, only the first ticked; the third has a zero total.
    const auto grid = orderGrid({order("√", "31", "20240105001", "张三", "300"),
                                 order("", "32", "20240105002", "李四", "12.5"),
                                 order("", "33", "20240105003", "Acme 公司", "0")});
    const QDate start(2024, 1, 5);
    const QDate end(2024, 1, 6);
    // The four strings are the footer captions; the export writes the workbook, opens it through
    // the shell and returns true.
    QVERIFY(app::ExportListToExcel(app::orderListExport(grid.get(), start, end,
                                                        {"订单数: 3", "收款: 312.5", "回桶: 3", "现金收入: 312.5"})));
    // A successful export shows no message at all.
    QCOMPARE(platform::MsgBoxHook::count(), 0);
    const platform::Worksheet* sheet = openedSheet();
    QVERIFY(sheet);

    // The title sits in row 0, column 2, set in 20-point type.
    QCOMPARE(sheet->text(0, 2), QString("   销售订单导出表 "));
    QCOMPARE(sheet->fontSize(0, 2), 20.0);
    // The period line is row 1, column 0, with both dates in platform::shortDateText form.
    QCOMPARE(sheet->text(1, 0), "从 " + platform::shortDateText(start) + "到 " + platform::shortDateText(end) + "为止: ");
    QCOMPARE(sheet->fontSize(1, 0), 11.0);

    // Sixteen headers, each padded with three spaces.
    const QStringList headers = {"序号   ",   "单号   ",     "时效   ",   "客户编号   ", "客户   ",   "客户电话   ",
                                 "送货员   ", "总金额   ",   "收款金额   ", "回桶   ",   "收票   ",   "数量   ",
                                 "收款方式   ", "操作者   ", "备注   ",   "配送地址   "};
    for (int c = 0; c < headers.size(); ++c)
        QCOMPARE(sheet->text(2, c), headers[c]);
    // Column 16 stays empty: there are only 16 columns.
    QCOMPARE(sheet->text(2, 16), QString());

    // Columns 0 to 5 get fixed widths; nullopt means a column has no width set, as for columns 6
    // and 7.
    const QList<std::optional<double>> widths = {3, 15, 7, 7, 15, 15, std::nullopt, std::nullopt};
    for (int c = 0; c < widths.size(); ++c)
        QCOMPARE(sheet->columnWidth(c), widths[c]);

    // Rows 4 to 6: the row number, then grid columns 2 to 16.
    QCOMPARE(sheet->text(3, 0), QString("1"));
    QCOMPARE(sheet->text(3, 1), QString("20240105001"));
    QCOMPARE(sheet->text(3, 2), QString("2小时"));
    QCOMPARE(sheet->text(3, 3), QString("0012"));
    // The leading zero survives: the cell is written as text, not as the number 12.
    QCOMPARE(sheet->cell(3, 3).type, SheetCell::Type::Text);  // not the number 12
    QCOMPARE(sheet->text(3, 4), QString("张三"));
    QCOMPARE(sheet->text(3, 7), QString("300"));
    // The total becomes a number cell.
    QCOMPARE(sheet->cell(3, 7).type, SheetCell::Type::Number);
    QCOMPARE(sheet->text(3, 12), QString("现金"));
    QCOMPARE(sheet->text(3, 14), QString());
    QCOMPARE(sheet->text(3, 15), QString("东门路8号"));
    QCOMPARE(sheet->text(4, 0), QString("2"));
    QCOMPARE(sheet->cell(4, 7).number, 12.5);
    QCOMPARE(sheet->text(5, 0), QString("3"));
    QCOMPARE(sheet->text(5, 4), QString("Acme 公司"));
    // Grid columns 0 and 1 are dropped, and the row number takes their place.
    QCOMPARE(sheet->columnCount(), 16);  // neither tick nor key

    // Two empty rows, then the four summary captions on row 9.
    for (int c = 0; c < 16; ++c) {
        QCOMPARE(sheet->text(6, c), QString());
        QCOMPARE(sheet->text(7, c), QString());
    }
    // The captions go to columns 1, 3, 7 and 11.
    QCOMPARE(sheet->text(8, 1), QString("订单数: 3"));
    QCOMPARE(sheet->text(8, 3), QString("收款: 312.5"));
    QCOMPARE(sheet->text(8, 7), QString("回桶: 3"));
    QCOMPARE(sheet->text(8, 11), QString("现金收入: 312.5"));
    // 3 heading rows, 3 orders, 2 blank rows and the footer: 9 rows.
    QCOMPARE(sheet->rowCount(), 9);
}

void TestExcelExport::orderListInSortedOrderWithoutTicks()
{
    // The first two orders are ticked, so a tick must not decide which rows are written.
    const auto grid = orderGrid({order("√", "1", "A-1", "乙", "5"), order("√", "2", "A-2", "甲", "7"),
                                 order("", "3", "A-3", "丙", "6")});
    // Totals 5, 7 and 6 sort descending to A-2, A-3, A-1.
    grid->sort(8, Qt::DescendingOrder);  // by total, as the operator sorted the grid
    QVERIFY(app::ExportListToExcel(app::orderListExport(grid.get(), QDate(2024, 2, 1), QDate(2024, 2, 1), {})));
    const platform::Worksheet* sheet = openedSheet();
    QVERIFY(sheet);
    // Rows follow the grid's displayed order, not the order of the keys.
    QCOMPARE(QStringList({sheet->text(3, 1), sheet->text(4, 1), sheet->text(5, 1)}), QStringList({"A-2", "A-3", "A-1"}));
    // Row numbers count the written rows from 1, whatever order key a row has.
    QCOMPARE(QStringList({sheet->text(3, 0), sheet->text(4, 0), sheet->text(5, 0)}), QStringList({"1", "2", "3"}));
    // The tick mark appears in no exported cell.
    for (int r = 3; r <= 5; ++r) {
        for (int c = 0; c < 16; ++c)
            QVERIFY(sheet->text(r, c) != "√");
    }
}

void TestExcelExport::emptyOrderListPutsFooterOnRowSix()
{
    // A grid with no rows; the headers are still written.
    const auto grid = orderGrid({});
    QVERIFY(app::ExportListToExcel(
        app::orderListExport(grid.get(), QDate(2024, 3, 1), QDate(2024, 3, 2), {"订单数: 0", "", "", ""})));
    const platform::Worksheet* sheet = openedSheet();
    QVERIFY(sheet);
    QCOMPARE(sheet->text(2, 0), QString("序号   "));
    QCOMPARE(sheet->text(3, 0), QString());
    QCOMPARE(sheet->text(5, 1), QString("订单数: 0"));
    // 3 heading rows, no orders and 2 blank rows put the footer on index 5, the sixth row.
    QCOMPARE(sheet->rowCount(), 6);
}

void TestExcelExport::listWithoutSecondLineOrFooter()
{
    // A stock list: its own title, no period line here, the list's first
    // cell (the running number) in column A.
    app::ExcelListExport list;
    list.title = "   库存报表 ";
    list.headers = {"序号   ", "产品   ", "规格型号   ", "库存量   ", "空瓶数   "};
    // Only columns 0 to 2 get widths; the others keep none.
    list.columnWidths = {{0, 3}, {1, 15}, {2, 15}};
    list.rows = {{"1", "15kg液化气", "YSP-35.5", "120", "-3"}, {"2", "50kg液化气", "", "7", "0"}};
    QVERIFY(app::ExportListToExcel(list));
    const platform::Worksheet* sheet = openedSheet();
    QVERIFY(sheet);
    QCOMPARE(sheet->text(0, 2), QString("   库存报表 "));
    // With no period line, row 1 holds nothing at all, not an empty string.
    QCOMPARE(sheet->cell(1, 0).type, SheetCell::Type::Empty);
    // Data still starts on row 3, below the headers.
    QCOMPARE(sheet->text(3, 1), QString("15kg液化气"));
    QCOMPARE(sheet->text(3, 4), QString("-3"));
    // An empty value leaves the cell empty instead of writing empty text.
    QCOMPARE(sheet->cell(4, 2).type, SheetCell::Type::Empty);
    // 3 heading rows and 2 data rows, no footer: 5 rows.
    QCOMPARE(sheet->rowCount(), 5);
    QCOMPARE(sheet->columnWidth(2), std::optional<double>(15));
    QCOMPARE(sheet->columnWidth(3), std::nullopt);
}

void TestExcelExport::unwritableWorkbookToldWithPathAndCause_data()
{
    // Either a relative path under the temporary folder or the special value "tmp-under-file".
    QTest::addColumn<QString>("place");  // where the workbook is to go
    QTest::addColumn<bool>("listExport");
    QTest::addColumn<QString>("cause");
    // The temporary folder under a plain file: the list's own workbook
    // cannot be written.
    QTest::newRow("temporary folder under a file") << "tmp-under-file" << true << "keln-export 不存在";
    // The folder named in a chosen path does not exist.
    QTest::newRow("chosen folder missing") << "no/such/folder/统计.xlsx" << true << "不存在";
    // The chosen name is already a folder, made in the test.
    QTest::newRow("chosen name is a folder") << "a-folder" << true << "是一个文件夹";
    // ExportRowsToExcel takes the same path and must fail the same way.
    QTest::newRow("rows into a missing folder") << "no/such/folder/统计.xlsx" << false << "不存在";
}

void TestExcelExport::unwritableWorkbookToldWithPathAndCause()
{
    QFETCH(QString, place);
    QFETCH(bool, listExport);
    QFETCH(QString, cause);
    QString path;
    // A plain file made TMPDIR leaves the export no folder to write into; path stays empty, so the
    // list goes to the temporary folder.
    if (place == QLatin1String("tmp-under-file")) {
        QFile blocker(m_temp->filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qputenv("TMPDIR", QFile::encodeName(blocker.fileName()));
    } else {
        // Every other case writes to the chosen path under the temporary folder.
        path = m_temp->filePath(place);
        if (place == QLatin1String("a-folder"))
            QVERIFY(QDir().mkpath(path));
    }

    app::ExcelListExport list;
    list.title = "   钢瓶登记资料 ";
    list.rows = {{"1", "G-001"}};
    // An empty path sends the list to the temporary folder; a set one writes the workbook there.
    list.path = path;
    // Both exports report the failure by returning false.
    QVERIFY(listExport ? !app::ExportListToExcel(list) : !app::ExportRowsToExcel({{1, "G-001"}}, path));
    // Exactly one message per failed export.
    QCOMPARE(platform::MsgBoxHook::count(), 1);
    const QString prompt = platform::MsgBoxHook::last().prompt;
    // Not the message for a station that cannot make workbooks at all.
    QVERIFY2(prompt.startsWith(QStringLiteral("无法写入工作簿 ")), qPrintable(prompt));
    QVERIFY2(prompt.contains(cause), qPrintable(prompt));
    // The path is named only when one was chosen; the temporary case names its folder through the
    // cause instead.
    if (!path.isEmpty())
        QVERIFY2(prompt.contains(QDir::toNativeSeparators(path)), qPrintable(prompt));
    QCOMPARE(platform::MsgBoxHook::last().style, int(platform::vbExclamation));
    // A workbook that was not written is never opened.
    QVERIFY(platform::ShellHook::calls().isEmpty());
    // Checked only in the broken-TMPDIR case, where the query export also cannot write.
    if (path.isEmpty()) {
        // The query export stays silent, as it always was.
        QVERIFY(!app::ExportQueryToExcel("SELECT 1"));
        // The query export fails without adding a message.
        QCOMPARE(platform::MsgBoxHook::count(), 1);
    }
}

void TestExcelExport::saveDialogOpensInTheDocumentsFolder()
{
    platform::DialogHook::install();
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // HOME moves to the temporary folder and XDG_CONFIG_HOME is unset, so the start folder
    // askWorkbookPath uses is the Documents folder made below.
    qputenv("HOME", QFile::encodeName(m_temp->path()));
    qunsetenv("XDG_CONFIG_HOME");
    const QString documents = m_temp->filePath(QStringLiteral("Documents"));
    QVERIFY(QDir().mkpath(documents));
    const QString chosen = m_temp->filePath(QStringLiteral("报表.xlsx"));
    // The next save dialog answers with this file name, which askWorkbookPath passes back
    // unchanged.
    platform::DialogHook::queueFileName(chosen);
    QCOMPARE(app::askWorkbookPath(nullptr, QStringLiteral("销售统计")), chosen);
    // The next dialog is cancelled, and with Documents gone, the dialog's start folder changes
    // too.
    platform::DialogHook::queueCancel();
    QDir(documents).removeRecursively();
    // Cancelling gives an empty path.
    QVERIFY(app::askWorkbookPath(nullptr, QStringLiteral("销售统计")).isEmpty());
    qputenv("HOME", oldHome);
    // XDG_CONFIG_HOME is put back only if it had a value, so an empty value is not kept.
    if (!oldConfig.isEmpty())
        qputenv("XDG_CONFIG_HOME", oldConfig);

    // Read before uninstall so the recorded dialogs are still there.
    const auto asked = platform::DialogHook::asked();
    platform::DialogHook::uninstall();
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[0].kind, platform::DialogHook::Kind::Save);
    QCOMPARE(asked[0].fileName, QStringLiteral("销售统计"));
    // The filter is a caption and a pattern joined by a vertical bar.
    QCOMPARE(asked[0].filter, QStringLiteral("Excel 工作簿(*.xlsx)|*.xlsx"));
    // Choosing an existing file asks before overwriting it.
    QVERIFY(asked[0].flags & platform::cdlOFNOverwritePrompt);
    // The documents folder; at home where there is none.
    QCOMPARE(QDir::cleanPath(asked[0].initialDir), QDir::cleanPath(documents));
    // Without a Documents folder the dialog starts in the home folder.
    QCOMPARE(QDir::cleanPath(asked[1].initialDir), QDir::cleanPath(m_temp->path()));
}

void TestExcelExport::everyExportIsANewWorkbook()
{
    app::ExcelListExport list;
    list.title = "   入库报表 ";
    list.rows = {{"1", "a"}};
    QVERIFY(app::ExportListToExcel(list));
    list.rows = {{"1", "b"}};
    // The same list exported twice with different contents.
    QVERIFY(app::ExportListToExcel(list));
    const auto calls = platform::ShellHook::calls();
    QCOMPARE(calls.size(), 2);
    const QString first = calls[0].url.toLocalFile();
    const QString second = calls[1].url.toLocalFile();
    // The second export picks a new file name instead of reusing the first.
    QVERIFY(first != second);
    QVERIFY(m_reader.load(first));
    // The first workbook still holds its own row, so the second export did not overwrite it.
    QCOMPARE(m_reader.sheet(0)->text(3, 1), QString("a"));
    QVERIFY(m_reader.load(second));
    QCOMPARE(m_reader.sheet(0)->text(3, 1), QString("b"));
}

void TestExcelExport::queryRowsPastedFromA1()
{
    {
        // The connection is closed at the end of this block, before the export opens its own.
        const auto conn = m_folder->open();
        // Prices 110, 12.5 and 1; the filter below keeps only the first two.
        for (const auto& [name, price] : {std::pair<QString, double>{"15kg液化气", 110}, {"0012号瓶", 12.5},
                                          {"便宜货", 1}}) {
            QVERIFY(conn->exec("INSERT INTO product (product, price) VALUES (?, ?)", {name, price}).ok());
        }
    }
    // The 5 binds to the single placeholder.
    QVERIFY(app::ExportQueryToExcel("SELECT product, price, description FROM product WHERE price > ? ORDER BY id",
                                    {5}, "stats"));
    // The export leaves no shared connection open.
    QVERIFY(!app::shared().Conn);  // released
    const platform::Worksheet* sheet = openedSheet();
    QVERIFY(sheet);
    // Only the two products priced above 5, in id order, starting at A1 with no heading row.
    QCOMPARE(sheet->rowCount(), 2);
    QCOMPARE(sheet->text(0, 0), QString("15kg液化气"));
    QCOMPARE(sheet->cell(0, 1).type, SheetCell::Type::Number);
    QCOMPARE(sheet->cell(0, 1).number, 110.0);
    QCOMPARE(sheet->text(1, 0), QString("0012号瓶"));
    QCOMPARE(sheet->text(1, 1), QString("12.5"));
    // A NULL value leaves the cell empty.
    QCOMPARE(sheet->cell(1, 2).type, SheetCell::Type::Empty);  // NULL
    // The query export sets no column widths.
    QCOMPARE(sheet->columnWidth(0), std::nullopt);
}

void TestExcelExport::failedQueryGivesEmptyWorkbook()
{
    // An export whose query fails still writes and opens an empty workbook and returns true.
    QVERIFY(app::ExportQueryToExcel("SELECT nothing FROM no_such_table"));
    const platform::Worksheet* sheet = openedSheet();
    QVERIFY(sheet);
    QCOMPARE(sheet->rowCount(), 0);
    // No message tells of the failed query.
    QCOMPARE(platform::MsgBoxHook::count(), 0);
}

void TestExcelExport::readerTakesWorkbooksOfOtherMakers()
{
    // Two sheets, a merged title row, booleans and a formula's text.
    const QString path = m_temp->filePath("other.xlsx");
    // Built with libxlsxwriter, which writes the workbook when workbook_close is called.
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* first = workbook_add_worksheet(wb, "汇总");
    lxw_worksheet* second = workbook_add_worksheet(wb, "Sheet1");
    lxw_format* big = workbook_add_format(wb);
    format_set_font_size(big, 16);
    // Row 0, columns 0 to 3 merged with a 16-point title.
    worksheet_merge_range(second, 0, 0, 0, 3, "客户名单", big);
    worksheet_write_string(second, 1, 0, "编号", nullptr);
    worksheet_write_boolean(second, 1, 1, 1, nullptr);
    // The formula is stored with its result "2", which the reader returns as text.
    worksheet_write_formula_str(second, 1, 2, "=1+1", nullptr, "2");
    // Column 27 makes the column count 28 below.
    worksheet_write_number(second, 2, 27, 0.1, nullptr);
    // Columns 1 to 3 set to width 20.
    worksheet_set_column(second, 1, 3, 20, nullptr);
    worksheet_write_string(first, 0, 0, "x", nullptr);
    QCOMPARE(int(workbook_close(wb)), int(LXW_NO_ERROR));

    QVERIFY(m_reader.load(path));
    // Names are listed in workbook order, as written.
    QCOMPARE(m_reader.sheetNames(), QStringList({"汇总", "Sheet1"}));
    // The lookup ignores letter case: "sheet1" finds "Sheet1".
    const platform::Worksheet* sheet = m_reader.sheet("sheet1");
    QVERIFY(sheet);
    QCOMPARE(sheet->text(0, 0), QString("客户名单"));
    QCOMPARE(sheet->fontSize(0, 0), 16.0);
    // The merge is a QRect with columns across and rows down: x 0, y 0, four columns wide, one row
    // high.
    QCOMPARE(sheet->mergedRanges(), QList<QRect>({QRect(0, 0, 4, 1)}));
    // A true boolean reads as "TRUE".
    QCOMPARE(sheet->text(1, 1), QString("TRUE"));
    QCOMPARE(sheet->text(1, 2), QString("2"));
    QCOMPARE(sheet->text(2, 27), QString("0.1"));
    // Column 27 is AB (A to Z cover 0 to 25, AA is 26) and row index 2 is row 3.
    QCOMPARE(platform::cellName(2, 27), QString("AB3"));
    QCOMPARE(sheet->columnWidth(2), std::optional<double>(20));
    // The last used column is 27, so 28 columns.
    QCOMPARE(sheet->columnCount(), 28);
    QCOMPARE(sheet->rowCount(), 3);
}

void TestExcelExport::readerTakesOlderXlsWorkbooks()
{
    // An Excel 97-2003 workbook in the customer export's layout.
    const QString fixture = qEnvironmentVariable("KELN_SOURCE_DIR") + "/tests/fixtures/xls/customers.xls";
    // The fixture comes from the source tree, found through the same variable as the shipped
    // pictures.
    QVERIFY(m_reader.load(fixture));
    // Names come back as stored; the lookup below uses another case.
    QCOMPARE(m_reader.sheetNames(), QStringList({"sheet1", "备用"}));
    const platform::Worksheet* sheet = m_reader.sheet("Sheet1");
    QVERIFY(sheet);
    QCOMPARE(sheet->text(0, 1), QString("客户"));
    QCOMPARE(sheet->text(0, 10), QString("剩余票数"));
    QCOMPARE(sheet->text(1, 0), QString("0012"));
    // An .xls code with a leading zero comes back as text too.
    QCOMPARE(sheet->cell(1, 0).type, SheetCell::Type::Text);
    QCOMPARE(sheet->text(1, 3), QString("13800138000"));
    QCOMPARE(sheet->cell(1, 6).type, SheetCell::Type::Empty);
    QCOMPARE(sheet->cell(1, 7).type, SheetCell::Type::Number);
    QCOMPARE(sheet->text(1, 7), QString("100"));
    QCOMPARE(sheet->text(1, 9), QString("12.5"));
    QCOMPARE(sheet->text(2, 1), QString("Acme 公司"));
    QCOMPARE(sheet->text(2, 6), QString("周末不送"));
    // A date cell reads as year-month-day text.
    QCOMPARE(sheet->text(4, 0), QString("2024-01-05"));
    QCOMPARE(sheet->rowCount(), 5);
    QCOMPARE(sheet->columnCount(), 11);
    // This sheet has no column width set.
    QCOMPARE(sheet->columnWidth(0), std::nullopt);
    QCOMPARE(m_reader.sheet(1)->text(0, 0), QString("x"));
}

void TestExcelExport::readerRefusesWhatIsNoWorkbook()
{
    // A file that does not exist is refused.
    QVERIFY(!m_reader.load(m_temp->filePath("missing.xlsx")));
    QFile text(m_temp->filePath("plain.xlsx"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    // Comma-separated text under a workbook's extension.
    text.write("编号,客户\n1,张三\n");
    text.close();
    QVERIFY(!m_reader.load(text.fileName()));
    // A refused load leaves a reason to read.
    QVERIFY(!m_reader.errorText().isEmpty());
    // Earlier tests loaded this same reader, so this shows a failed load keeps no sheets from
    // before.
    QCOMPARE(m_reader.sheetCount(), 0);
    // A compound document cut short is no workbook either.
    QFile cut(m_temp->filePath("cut.xls"));
    QVERIFY(cut.open(QIODevice::WriteOnly));
    // Eight bytes followed by 100 zero bytes and nothing more.
    cut.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(100, '\0'));
    cut.close();
    QVERIFY(!m_reader.load(cut.fileName()));
    // Again no sheets remain after the refused load.
    QCOMPARE(m_reader.sheetCount(), 0);
}

QTEST_MAIN(TestExcelExport)
#include "test_excelexport.moc"
