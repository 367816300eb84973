/*
 * Shared list handling for the cylinder windows: setUpList turns a QTreeWidget into a read-only
 * report with single whole-row selection, fillList rebuilds its header, widths and rows with a
 * running number in front, shownRows reads the rows back in the order the view now shows, and
 * exportList hands those rows to the workbook export. A window sets its list up once and refills
 * it on each search or switch.
 */
#include "cylinders/cylinderlist.h"

#include "app/excelexport.h"
#include "cylinders/register.h"
#include "platform/units.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace cylinders {

namespace {

// Column widths in twips, the running number first.
const int kWidths[kListColumns] = {500, 1200, 1200, 1500, 1200, 800, 1500, 1500, 1500, 1500, 1600, 1200, 1200, 1800};

} // namespace

void setUpList(QTreeWidget* list)
{
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void fillList(QTreeWidget* list, const QList<QStringList>& rows)
{
    list->clear();
    list->setHeaderLabels(listCaptions());
    for (int c = 0; c < kListColumns; ++c)
        list->setColumnWidth(c, platform::twipsToPixels(kWidths[c]));
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const QStringList& cells : rows) {
        // items.size() is read before the append, so rows are numbered 1, 2, 3 in the order given.
        QStringList texts{QString::number(items.size() + 1)};
        texts.append(cells);
        items.append(new QTreeWidgetItem(texts));
    }
    list->addTopLevelItems(items);
}

// Row order follows the view, so after a column sort the running numbers stay with their rows and
// no longer count up.
QList<QStringList> shownRows(const QTreeWidget* list)
{
    QList<QStringList> rows;
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* item = list->topLevelItem(r);
        QStringList cells;
        for (int c = 0; c < kListColumns; ++c)
            cells.append(item->text(c));
        rows.append(cells);
    }
    return rows;
}

void exportList(QWidget* owner, const QTreeWidget* list)
{
    const QString path = app::askWorkbookPath(owner, QStringLiteral("钢瓶登记资料"));
    if (path.isEmpty())
        return;
    app::ExcelListExport book;
    book.title = QStringLiteral("   钢瓶登记资料 ");
    book.secondLine = QStringLiteral(" ");
    for (const QString& caption : listCaptions())
        book.headers.append(caption + QStringLiteral("   "));
    // Only the first five columns get widths: the running number 3, the next three 15 and the
    // fifth 10.
    book.columnWidths = {{0, 3}, {1, 15}, {2, 15}, {3, 15}, {4, 10}};
    book.rows = shownRows(list);
    book.path = path;
    app::ExportListToExcel(book);
}

} // namespace cylinders
