/*
 * Builds the common frame of the report windows: controls placed by twips, report lists and their
 * rows, clickable labels and rows, the exports, and the date and failure messages. Two private
 * helpers sit beneath it. ClickFilter is an event filter that runs a handler on a left click or a
 * double click. SharedRowItem is a list row that reads its texts from the row handed over.
 * Resizing follows the kept layout only after keepLayout, and the export helpers ask for the file
 * before reading or writing anything.
 */
#include "reports/reportwindow.h"

#include "app/banner.h"
#include "app/connection.h"
#include "app/excelexport.h"
#include "app/module1.h"
#include "app/wheelhook.h"
#include "app/winroutines.h"
#include "platform/msgbox.h"
#include "platform/units.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

namespace reports {

namespace {

// Runs a handler on a left click released over the widget, or on a double
// click when `doubleClick` is set; the event goes on to the widget.
class ClickFilter : public QObject {
public:
    ClickFilter(QWidget* watched, std::function<void()> onClick, bool doubleClick)
        : QObject(watched), m_onClick(std::move(onClick)), m_doubleClick(doubleClick)
    {
        // The filter is a child of the watched widget, so it is deleted along with it.
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type wanted = m_doubleClick ? QEvent::MouseButtonDblClick : QEvent::MouseButtonRelease;
        if (event->type() == wanted) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const auto* widget = static_cast<QWidget*>(watched);
            // The release must fall inside the widget, so pressing on it and dragging off before
            // releasing runs nothing.
            if (mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint()))
                m_onClick();
        }
        return false;
    }

private:
    std::function<void()> m_onClick;
    bool m_doubleClick;
};

// A list row that reads its texts from the row the report handed over
// (shared, not copied) and its running number from an int, so a report of
// a million rows makes one allocation a row instead of one a cell. Any text
// set on it afterwards is kept by the item itself and wins.
class SharedRowItem : public QTreeWidgetItem {
public:
    SharedRowItem(int number, const QStringList& cells) : m_number(number), m_cells(cells) {}

    QVariant data(int column, int role) const override
    {
        QVariant own = QTreeWidgetItem::data(column, role);
        // Text set on the item itself, and every role other than display and edit, come from the
        // base item first. Only empty display or edit cells fall back to the shared row.
        if (own.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return own;
        // Column 0 is the running number and column c shows cells[c-1], so a row of 3 texts fills
        // columns 1 to 3 and later columns stay empty.
        if (column == 0)
            return QString::number(m_number);
        if (column > 0 && column <= m_cells.size())
            return m_cells.at(column - 1);
        return own;
    }

    QTreeWidgetItem* clone() const override
    {
        auto* copy = new SharedRowItem(m_number, m_cells);
        *static_cast<QTreeWidgetItem*>(copy) = *this;
        return copy;
    }

private:
    int m_number;
    QStringList m_cells;
};

} // namespace

QRect ReportWindow::pixels(QRect twips)
{
    using platform::twipsToPixels;
    // Each of the four values is converted from twips to pixels on its own.
    return QRect(twipsToPixels(twips.x()), twipsToPixels(twips.y()), twipsToPixels(twips.width()),
                 twipsToPixels(twips.height()));
}

ReportWindow::ReportWindow(const QString& name, const QString& caption, int behaviours, QSize designTwips,
                           QWidget* parent)
    : QWidget(parent), m_behaviours(behaviours)
{
    setObjectName(name);
    setWindowTitle(caption);
    // The window opens at its design size in pixels, and the banner is added after.
    resize(platform::twipsToPixels(designTwips.width()), platform::twipsToPixels(designTwips.height()));
    app::useBanner(this);
}

QLabel* ReportWindow::addLabel(const char* name, const QString& text, QRect twips)
{
    return place(new QLabel(text, this), QString::fromLatin1(name), twips);
}

QDateEdit* ReportWindow::addDatePicker(const char* name, QRect twips)
{
    // A picker starts at today's date, shown as year-month-day, with a calendar to pick from.
    auto* picker = place(new QDateEdit(QDate::currentDate(), this), QString::fromLatin1(name), twips);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setCalendarPopup(true);
    return picker;
}

QComboBox* ReportWindow::addChoiceList(const char* name, const QStringList& items, QRect twips)
{
    auto* list = place(new QComboBox(this), QString::fromLatin1(name), twips);
    list->setEditable(false);
    list->addItems(items);
    // With no current item the list's text is empty, which filterChoice reads as no choice.
    list->setCurrentIndex(-1);
    return list;
}

QLineEdit* ReportWindow::addTextBox(const char* name, QRect twips)
{
    return place(new QLineEdit(this), QString::fromLatin1(name), twips);
}

QToolButton* ReportWindow::addPictureButton(const char* name, const QString& caption, QRect twips,
                                            std::function<void()> onClick)
{
    auto* button = place(new QToolButton(this), QString::fromLatin1(name), twips);
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    // The clicked flag is dropped; the handler is moved into the connection and kept there.
    connect(button, &QToolButton::clicked, this, [onClick = std::move(onClick)] { onClick(); });
    return button;
}

QToolButton* ReportWindow::addExportPicture(const char* name, QRect twips, std::function<void()> onClick)
{
    QToolButton* button = addPictureButton(name, QString(), twips, std::move(onClick));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    return button;
}

QTreeWidget* ReportWindow::addList(const char* name, QRect twips)
{
    auto* list = place(new QTreeWidget(this), QString::fromLatin1(name), twips);
    // Report view: rows of cells under column headers, no tree.
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The two display options of every report list: the whole row marked,
    // and the rows told apart by their shading.
    list->setAllColumnsShowFocus(true);
    list->setAlternatingRowColors(true);
    // A new list has no columns until setColumns gives them.
    list->setColumnCount(0);
    list->setHeaderLabels({});
    app::bindGridWheel(list);
    // Only windows made with SortsByColumn get sorting by header.
    if (m_behaviours & SortsByColumn)
        app::bindSortListByColumn(list);
    return list;
}

void ReportWindow::makeClickable(QLabel* label, std::function<void()> onClick)
{
    label->setCursor(Qt::PointingHandCursor);
    new ClickFilter(label, std::move(onClick), false);
}

void ReportWindow::keepLayout()
{
    app::ResizeInit(this);
    // Until this is set, resize events leave the controls where place() put them.
    m_layoutKept = true;
}

void ReportWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if ((m_behaviours & Resizes) && m_layoutKept)
        app::ResizeForm(this);
}

void ReportWindow::setColumns(QTreeWidget* list, const QList<ListColumn>& columns)
{
    // clear removes every row before the column count changes.
    list->clear();
    QStringList titles;
    for (const ListColumn& c : columns)
        titles.append(c.title);
    list->setColumnCount(int(columns.size()));
    list->setHeaderLabels(titles);
    list->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int c = 0; c < columns.size(); ++c)
        list->setColumnWidth(c, platform::twipsToPixels(columns.at(c).twips));
}

QTreeWidgetItem* ReportWindow::addRow(QTreeWidget* list, const QStringList& cells)
{
    // The running number counts the rows already in the list: a list holding 3 rows gives the new
    // row "4".
    QStringList texts{QString::number(list->topLevelItemCount() + 1)};
    texts.append(cells);
    auto* item = new QTreeWidgetItem(texts);
    list->addTopLevelItem(item);
    return item;
}

void ReportWindow::addRows(QTreeWidget* list, const QList<QStringList>& cells)
{
    // With sorting on, rows go in one by one as plain items rather than as shared rows.
    if (list->isSortingEnabled()) {
        // Each row takes its place in the sort order as it comes.
        for (const QStringList& row : cells)
            addRow(list, row);
        return;
    }
    // Numbers follow on from the rows already present, so a second call continues the count. Each
    // item shares its row's texts, and all are added in one call.
    const int first = list->topLevelItemCount() + 1;
    QList<QTreeWidgetItem*> items;
    items.reserve(cells.size());
    for (int i = 0; i < cells.size(); ++i)
        items.append(new SharedRowItem(first + i, cells.at(i)));
    list->addTopLevelItems(items);
}

QList<QStringList> ReportWindow::listRows(const QTreeWidget* list, const QList<int>& columns)
{
    return app::modelRows(list->model(), columns);
}

void ReportWindow::bindRecordRows(QTreeWidget* list, int idColumn, std::function<void()> openRecord)
{
    connect(list, &QTreeWidget::itemClicked, this, [idColumn](QTreeWidgetItem* item) {
        bool ok = false;
        // The id cell is trimmed and must read as a whole number: "12 " gives 12, while "12a"
        // leaves the selected record as it was.
        const qint32 id = item->text(idColumn).trimmed().toInt(&ok);
        if (ok)
            app::shared().SelectedRecordId = id;
    });
    // The double click is watched on the viewport, where the list's mouse events arrive, and runs
    // openRecord wherever it falls on the list, on a row or not.
    new ClickFilter(list->viewport(), std::move(openRecord), true);
}

QString ReportWindow::askExportFile(const QString& fileName)
{
    return app::askWorkbookPath(this, fileName);
}

bool ReportWindow::exportList(app::ExcelListExport list, const QString& fileName)
{
    list.path = askExportFile(fileName);
    // An empty path means the dialog was cancelled, and nothing is written.
    if (list.path.isEmpty())
        return false;
    list.excelTest = true;
    return app::ExportListToExcel(list);
}

bool ReportWindow::exportRows(const QList<QVariantList>& rows, const QString& path)
{
    return app::ExportRowsToExcel(rows, path);
}

bool ReportWindow::exportQuery(const QString& fileName,
                               const std::function<db::Result<QList<QVariantList>>(db::Database&)>& rows)
{
    // The file is asked for first, so cancelling costs no query.
    const QString path = askExportFile(fileName);
    if (path.isEmpty())
        return false;
    if (!app::OpenConnChecked())
        return false;
    const auto read = rows(*app::shared().Conn);
    // The connection is closed before the rows are checked or written, so it is not held open
    // while the workbook is made.
    app::CloseConn();
    if (!read) {
        failed(read.error());
        return false;
    }
    return exportRows(*read, path);
}

bool ReportWindow::datesValid(const QDateEdit* start, const QDateEdit* end)
{
    // Only the first bad date is reported, because the start is checked before the end.
    if (!start->date().isValid()) {
        platform::MsgBox(QStringLiteral("开始日期非法"), platform::vbOKOnly);
        return false;
    }
    if (!end->date().isValid()) {
        platform::MsgBox(QStringLiteral("结束日期非法"), platform::vbOKOnly);
        return false;
    }
    return true;
}

void ReportWindow::failed(const db::Error& error)
{
    app::tellConnectionProblem(error);
}

} // namespace reports
