#pragma once
// The two ways a list window hands its list to the spreadsheet program: a
// new workbook with the list under a title, a second line and a header row,
// or a new workbook with a query's rows pasted from A1. The workbook is
// written to the file the window names, or else to a new file in the
// temporary folder, and opened with the desktop's program for spreadsheets.
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

class QAbstractItemModel;
class QWidget;

namespace app {

// Columns count from 0 (column A).
struct ExcelListExport {
    QString title;                      // C1, font size 20
    std::optional<QString> secondLine;  // A2, where the window has one
    QStringList headers;                // row 3 from column A, written as given
    QList<QPair<int, double>> columnWidths;  // in the spreadsheet's character units
    QList<QStringList> rows;            // from row 4, each from column A
    // The totals line, where the window has one: (column, text) on the
    // third row below the last list row (two empty rows between).
    QList<QPair<int, QString>> footer;
    // Whether the window tells the operator when no workbook can be made.
    bool excelTest = true;
    // The file to write (one the operator chose); empty: a new file in the
    // temporary folder.
    QString path;
};

// Told when no workbook can be made at all, or none can be shown.
inline constexpr const char* kNoSpreadsheetMessage = "检测到你的系统没安装MS office软件，不能导出。";

// The save dialog of every export: it opens in the documents folder (at
// home where there is none) with the proposed name, offers workbooks under
// a Chinese filter, and asks before a file is replaced. The chosen path;
// empty when the operator cancels.
QString askWorkbookPath(QWidget* owner, const QString& proposedName);
inline constexpr const char* kWorkbookFilter = "Excel 工作簿(*.xlsx)|*.xlsx";
// The folder that dialog opens in.
QString exportFolder();

// Writes and opens the workbook; false when none could be made (with the
// message above when `excelTest` is set). A workbook that cannot be written
// at its path is told with the path and the cause, whatever the window. A
// cell text that is a plain number
// ("300", "12.5", not "0012") becomes a number, as the spreadsheet would
// read it when typed; any other text stays text.
bool ExportListToExcel(const ExcelListExport& list);

// Opens the shared connection anew, runs the query and writes all its rows
// and fields from A1, with no title and no header; then releases the shared
// connection. No message: false when no workbook could be made. A query that
// fails gives an empty workbook.
bool ExportQueryToExcel(const QString& sql, const QVariantList& params = {}, const QString& fileHint = QString());

// Writes the rows' values from A1, with no title and no header, into a new
// workbook at `path` and opens it; false when the workbook could not be
// written (told with the path and the cause) or shown (the message above).
bool ExportRowsToExcel(const QList<QVariantList>& rows, const QString& path);

// The texts of the given columns of each row of a list's model, in the
// order the list shows them.
QList<QStringList> modelRows(const QAbstractItemModel* model, const QList<int>& columns);

// The main window's order list: the order grid's model (column 1 the order
// key and column 0 the tick are left out), the two date boxes and the
// captions of the four summary labels.
struct OrderListTotals {
    QString salesNun;
    QString salesRec;
    QString salesHP;
    QString repXJCR;
};
ExcelListExport orderListExport(const QAbstractItemModel* orderGrid, const QDate& start, const QDate& end,
                                const OrderListTotals& totals);

} // namespace app
