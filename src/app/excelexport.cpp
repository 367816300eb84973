/*
 * Builds spreadsheet exports with platform::XlsxWriter. ExportListToExcel lays out a titled list
 * with an optional second line, headers, column widths, rows and a footer; ExportQueryToExcel and
 * ExportRowsToExcel paste raw rows from A1. Each export ends in finish, which closes the writer,
 * removes a file that failed to close and opens the workbook; finishTold turns that outcome into
 * messages. modelRows and orderListExport turn the main window's order grid into an
 * ExcelListExport.
 */
#include "app/excelexport.h"
#include "platform/shell.h"
#include "app/connection.h"

#include "app/module1.h"
#include "platform/dateformats.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "platform/xlsxwriter.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QRegularExpression>

namespace app {

namespace {

// Rows and columns count from 0: rows 0 to 3 are spreadsheet rows 1 to 4.
constexpr int kTitleRow = 0;
constexpr int kTitleColumn = 2;  // C1
constexpr double kTitleFontSize = 20;
constexpr int kSecondLineRow = 1;
constexpr int kHeaderRow = 2;
constexpr int kFirstListRow = 3;
// After the list loop `row` is one past the last list row, so the footer lands two rows further:
// list rows 3 to 5 leave rows 6 and 7 empty and put the footer on row 8.
constexpr int kFooterGap = 2;

// Plain decimal numbers of at most 15 significant digits, without leading
// zeros or trailing decimal zeros: the texts that survive the trip through a
// number unchanged.
bool isPlainNumber(const QString& text)
{
    // "300", "12.5" and "0.5" match; "0012", "1.50", "1.", "+3" and "1e5" do not. "-0" matches the
    // pattern but is refused, as it would come back as 0. The digit count includes a leading 0, so
    // "0.5" counts 2 digits and a 16-digit text stays text.
    static const QRegularExpression pattern(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]*[1-9])?$"));
    if (!pattern.match(text).hasMatch() || text == QLatin1String("-0"))
        return false;
    qsizetype digits = 0;
    for (QChar c : text)
        digits += c.isDigit() ? 1 : 0;
    return digits <= 15;
}

void writeCellText(platform::XlsxWriter& sheet, int row, int column, const QString& text)
{
    // An empty text leaves the cell blank instead of writing an empty string.
    if (text.isEmpty())
        return;
    if (isPlainNumber(text))
        sheet.writeNumber(row, column, text.toDouble());
    else
        sheet.writeText(row, column, text);
}

enum class Finished { Shown, NotMade, NotWritten, NotShown };

// NotMade when the writer never opened; NotWritten when closing fails, and the partial file is
// removed; NotShown when the file was written but could not be opened, and it is kept.
Finished finish(platform::XlsxWriter& sheet)
{
    if (!sheet.isOpen())
        return Finished::NotMade;
    if (!sheet.close()) {
        QFile::remove(sheet.path());
        return Finished::NotWritten;
    }
    return platform::openWorkbook(sheet.path()) ? Finished::Shown : Finished::NotShown;
}

// The end of an export the operator is told about.
bool finishTold(platform::XlsxWriter& sheet, bool excelTest)
{
    // A write failure is told whatever excelTest says; NotMade and NotShown only give the message
    // when excelTest is set.
    switch (finish(sheet)) {
    case Finished::Shown:
        return true;
    case Finished::NotWritten:
        platform::MsgBox(QStringLiteral("无法写入工作簿 %1：%2。")
                             .arg(QDir::toNativeSeparators(sheet.path()), sheet.failureCause()),
                         platform::vbExclamation);
        return false;
    case Finished::NotMade:
    case Finished::NotShown:
        if (excelTest)
            platform::MsgBox(QString::fromUtf8(kNoSpreadsheetMessage), platform::vbOKOnly);
        return false;
    }
    // Reached only for a value outside the enumeration.
    return false;
}

} // namespace

QString exportFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents location may be empty or may not exist yet; either way the home folder is
    // used.
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

QString askWorkbookPath(QWidget* owner, const QString& proposedName)
{
    platform::CommonDialog dialog(owner);
    dialog.Filter = QString::fromUtf8(kWorkbookFilter);
    dialog.DefaultExt = QStringLiteral("xlsx");
    dialog.Flags = platform::cdlOFNOverwritePrompt | platform::cdlOFNHideReadOnly;
    dialog.FileName = proposedName;
    dialog.InitDir = exportFolder();
    if (!dialog.ShowSave())
        return QString();
    return dialog.FileName;
}

bool ExportListToExcel(const ExcelListExport& list)
{
    // Without a chosen path the file name is derived from the title by platform::newExportPath.
    platform::XlsxWriter sheet(list.path.isEmpty() ? platform::newExportPath(list.title) : list.path);
    // When the writer did not open, nothing is written and finishTold reports NotMade.
    if (sheet.isOpen()) {
        sheet.writeText(kTitleRow, kTitleColumn, list.title, kTitleFontSize);
        if (list.secondLine)
            sheet.writeText(kSecondLineRow, 0, *list.secondLine);
        for (int c = 0; c < list.headers.size(); ++c)
            sheet.writeText(kHeaderRow, c, list.headers.at(c));
        for (const auto& [column, width] : list.columnWidths)
            sheet.setColumnWidth(column, width);
        int row = kFirstListRow;
        for (const QStringList& cells : list.rows) {
            for (int c = 0; c < cells.size(); ++c)
                writeCellText(sheet, row, c, cells.at(c));
            ++row;
        }
        const int footerRow = row + kFooterGap;
        for (const auto& [column, text] : list.footer)
            writeCellText(sheet, footerRow, column, text);
    }
    return finishTold(sheet, list.excelTest);
}

namespace {

template <class Rows>
void writeRows(platform::XlsxWriter& sheet, const Rows& rows)
{
    int r = 0;
    // Each row starts at column A and rows follow from row 1, with no title or header.
    for (const auto& row : rows) {
        for (int c = 0; c < int(row.size()); ++c)
            sheet.writeValue(r, c, row.value(c));
        ++r;
    }
}

} // namespace

bool ExportQueryToExcel(const QString& sql, const QVariantList& params, const QString& fileHint)
{
    // The writer is opened before the connection, so a workbook that cannot be made never touches
    // the database.
    platform::XlsxWriter sheet(platform::newExportPath(fileHint));
    if (!sheet.isOpen())
        return false;
    if (!OpenConnChecked())
        return false;
    if (const db::DatabasePtr conn = shared().Conn; conn && conn->isOpen()) {
        const auto rows = conn->query(sql, params);
        // A failed query writes nothing, but the empty workbook is still finished and opened.
        if (rows.ok())
            writeRows(sheet, *rows);
    }
    // The shared connection is released before finish opens the spreadsheet program.
    CloseConn();
    return finish(sheet) == Finished::Shown;
}

bool ExportRowsToExcel(const QList<QVariantList>& rows, const QString& path)
{
    platform::XlsxWriter sheet(path);
    writeRows(sheet, rows);
    return finishTold(sheet, true);
}

QList<QStringList> modelRows(const QAbstractItemModel* model, const QList<int>& columns)
{
    QList<QStringList> rows;
    if (!model)
        return rows;
    // Only the model's top-level rows are read, in the order the model holds them.
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c : columns)
            cells.append(model->index(r, c).data(Qt::DisplayRole).toString());
        rows.append(cells);
    }
    return rows;
}

ExcelListExport orderListExport(const QAbstractItemModel* orderGrid, const QDate& start, const QDate& end,
                                const OrderListTotals& totals)
{
    ExcelListExport list;
    list.title = QStringLiteral("   销售订单导出表 ");
    list.secondLine = QStringLiteral("从 ") + platform::shortDateText(start) + QStringLiteral("到 ") +
                      platform::shortDateText(end) + QStringLiteral("为止: ");
    list.headers = {
        QStringLiteral("序号   "),     QStringLiteral("单号   "),   QStringLiteral("时效   "),
        QStringLiteral("客户编号   "), QStringLiteral("客户   "),   QStringLiteral("客户电话   "),
        QStringLiteral("送货员   "),   QStringLiteral("总金额   "), QStringLiteral("收款金额   "),
        QStringLiteral("回桶   "),     QStringLiteral("收票   "),   QStringLiteral("数量   "),
        QStringLiteral("收款方式   "), QStringLiteral("操作者   "), QStringLiteral("备注   "),
        QStringLiteral("配送地址   "),
    };
    // (column, width) pairs for the first six columns only; the rest keep the spreadsheet's
    // default width.
    list.columnWidths = {{0, 3}, {1, 15}, {2, 7}, {3, 7}, {4, 15}, {5, 15}};
    // Grid columns 2 (order number) to 16 (delivery address), after the row number.
    QList<int> gridColumns;
    for (int c = 2; c <= 16; ++c)
        gridColumns.append(c);
    int number = 0;
    // Each row is taken by value, so prepending the 1-based running number does not touch the list
    // modelRows returned.
    for (QStringList cells : modelRows(orderGrid, gridColumns)) {
        cells.prepend(QString::number(++number));
        list.rows.append(cells);
    }
    // The four totals go on the footer row in columns B, D, H and L.
    list.footer = {{1, totals.salesNun}, {3, totals.salesRec}, {7, totals.salesHP}, {11, totals.repXJCR}};
    list.excelTest = true;
    return list;
}

} // namespace app
