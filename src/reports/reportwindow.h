#pragma once
// The frame every report window is built on.
//
// A report window is one class named as the office names it (repsal,
// repSalMx, repKC, ...), derived from ReportWindow, with its controls and
// handlers as public members under the design's names. The frame gives it:
//
// - One modeless instance: windows open through app::forms::show<T>(), so
//   opening an open window only brings it forward. A window with several
//   views reads app::shared().ReportSelector in its constructor only and
//   keeps its view, inputs and list until it is closed.
// - The banner across the top and the bottom, and controls placed in twips
//   at their design positions (addLabel, addDatePicker, ... ).
// - With Resizes: call keepLayout() first in the window's load; from then on
//   every resize moves each control in proportion to the layout kept then.
// - Lists (addList): report lists whose columns setColumns rebuilds with the
//   common settings, rows added with their running number (addRows), paged
//   by the mouse wheel while they have the focus, and with SortsByColumn
//   sorted by a clicked header, each click reversing the order.
// - Rows that open a record (bindRecordRows): a click keeps the row's id in
//   SelectedRecordId, a double click opens the record window.
// - The two exports, each to a file the operator names in a save dialog,
//   written by the workbook writer and opened with the desktop's program for
//   spreadsheets: exportList (title, second line, header row, then the list
//   rows) and exportRows (rows from A1). A workbook that cannot be written
//   or opened is always told: the operator named a file and waits for it.
// - failed(): a query that fails is told, and the list keeps what it
//   showed, rather than showing an empty result as if nothing was sold.
//
// A window's constructor passes its name, caption, behaviours and design
// size, adds its controls, and ends by calling its own Form_Load (which for
// a resizing window calls keepLayout() first). A handler opens the shared
// connection with app::OpenConnChecked(), calls its rule, closes it, and on
// success rebuilds the list with setColumns and addRows. Windows that share
// their controls and handlers share a class between theirs and this one
// (OrderLinesWindow in reports/orderlines.h).
#include "reports/reportrules.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace app {
struct ExcelListExport;
}
namespace db {
struct Error;
}

namespace reports {

class ReportWindow : public QWidget {
    Q_OBJECT
public:
    enum Behaviour { Resizes = 0x1, SortsByColumn = 0x2 };

    // Common list settings: the columns replaced by `columns` (titles and
    // widths in twips, all left-aligned) and every row removed. The sort
    // state stays with the list.
    static void setColumns(QTreeWidget* list, const QList<ListColumn>& columns);
    // Adds rows whose first cell is the running number (the rows already in
    // the list plus one), then `cells`.
    static void addRows(QTreeWidget* list, const QList<QStringList>& cells);
    static QTreeWidgetItem* addRow(QTreeWidget* list, const QStringList& cells);
    // The texts of the given columns (from 0) of every row, in the order
    // the list shows them.
    static QList<QStringList> listRows(const QTreeWidget* list, const QList<int>& columns);

protected:
    // A window of `designTwips` inner size with the given behaviours (an or
    // of Behaviour values).
    ReportWindow(const QString& name, const QString& caption, int behaviours, QSize designTwips,
                 QWidget* parent = nullptr);

    QLabel* addLabel(const char* name, const QString& text, QRect twips);
    QDateEdit* addDatePicker(const char* name, QRect twips);
    // A list to choose from, no typing, nothing chosen.
    QComboBox* addChoiceList(const char* name, const QStringList& items, QRect twips);
    QLineEdit* addTextBox(const char* name, QRect twips);
    // A picture that acts as a button; its picture shows `caption`.
    QToolButton* addPictureButton(const char* name, const QString& caption, QRect twips,
                                  std::function<void()> onClick);
    // The spreadsheet picture of the exports.
    QToolButton* addExportPicture(const char* name, QRect twips, std::function<void()> onClick);
    QTreeWidget* addList(const char* name, QRect twips);
    // Names a control of the window's own making and puts it at its place.
    template <class Control>
    Control* place(Control* control, const QString& name, QRect twips)
    {
        control->setObjectName(name);
        control->setGeometry(pixels(twips));
        return control;
    }
    static QRect pixels(QRect twips);
    // A label that runs `onClick` when clicked.
    static void makeClickable(QLabel* label, std::function<void()> onClick);

    // Keeps the layout that resizing starts from (ResizeInit).
    void keepLayout();

    // A click on a row keeps its id, the text of column `idColumn` (from 0)
    // trimmed, as the record to open (SelectedRecordId); a row whose cell
    // holds no whole number leaves it. A double click anywhere on the list
    // runs `openRecord`.
    void bindRecordRows(QTreeWidget* list, int idColumn, std::function<void()> openRecord);

    // Asks the operator where the workbook goes, proposing `fileName`;
    // empty when cancelled.
    QString askExportFile(const QString& fileName);
    // The list pattern: asks for the file, writes and opens it. False when
    // cancelled or not written (the operator is told).
    bool exportList(app::ExcelListExport list, const QString& fileName);
    // The query pattern: the rows from A1 into the file chosen by
    // askExportFile, then opened. False when not written (told).
    bool exportRows(const QList<QVariantList>& rows, const QString& path);
    // The query pattern whole: asks for the file (proposing `fileName`),
    // reads the rows with `rows` on the shared connection and writes them.
    // False when cancelled or not done (told).
    bool exportQuery(const QString& fileName,
                     const std::function<db::Result<QList<QVariantList>>(db::Database&)>& rows);

    // False, after telling the operator, when a picker holds no date
    // ("开始日期非法", then "结束日期非法").
    static bool datesValid(const QDateEdit* start, const QDateEdit* end);

    // Tells the operator that a query failed.
    static void failed(const db::Error& error);

    void resizeEvent(QResizeEvent* event) override;

private:
    int m_behaviours;
    bool m_layoutKept = false;
};

} // namespace reports
