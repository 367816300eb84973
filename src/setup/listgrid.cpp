/*
 * Binds a QTableWidget to one name list. fill copies the rows from listRows into m_rows and paints
 * each cell through showRow. Every operator edit, and every double-click on a yes/no cell, goes
 * through store, which writes one cell back with editListedCell and then repaints the row from
 * m_rows. m_rows is the state all methods share: cellEdited compares against it, toggleFlag flips
 * its value and current takes the row from it, so it must stay in the grid's row order. Each
 * database step opens the shared connection, runs once and closes it before any message box
 * appears.
 */
#include "setup/listgrid.h"

#include "app/connection.h"
#include "app/module1.h"
#include "platform/msgbox.h"
#include "platform/units.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidget>

namespace setup {

// m_bound is the number of the list's own columns; any column at or past it is shown empty and is
// neither edited nor toggled.
ListGrid::ListGrid(QTableWidget* grid, NameList list, QList<GridColumn> columns)
    : QObject(grid), m_grid(grid), m_list(list), m_columns(std::move(columns)),
      m_bound(int(listColumns(list).size()))
{
    m_grid->setColumnCount(int(m_columns.size()));
    QStringList captions;
    for (const GridColumn& c : m_columns)
        captions.append(c.caption);
    m_grid->setHorizontalHeaderLabels(captions);
    // A width of 0 or less keeps the grid's default width for that column.
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].widthTwips > 0)
            m_grid->setColumnWidth(i, platform::twipsToPixels(m_columns[i].widthTwips));
    }
    m_grid->setToolTip(QStringLiteral("双击直接修改"));
    // Double-click and the edit key start editing, but only cells that showRow marks editable open
    // an editor, so a double-click on a flag cell only reaches the toggle handler below.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // itemChanged also fires when code sets an item's text; fill and showRow block the grid's
    // signals, so only the operator's edits reach cellEdited.
    connect(m_grid, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item) { cellEdited(item->row(), item->column()); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        // The bound check runs before m_columns is indexed, so a double-click on a trailing empty
        // column does nothing.
        if (column >= 0 && column < m_bound && m_columns[column].flag)
            toggleFlag(row, column);
    });
}

QString ListGrid::flagText(const QVariant& value)
{
    // A null value shows an empty cell; any nonzero number, -1 or 1 alike, shows the tick, and 0
    // shows "--".
    if (value.isNull())
        return {};
    return value.toLongLong() != 0 ? QStringLiteral("√") : QStringLiteral("--");
}

void ListGrid::reload()
{
    if (!app::OpenConnChecked())
        return;
    // The connection is closed before the error box is shown, and a failed read returns before
    // fill, so m_rows and the grid keep what they held.
    auto rows = listRows(*app::shared().Conn, m_list);
    app::CloseConn();
    if (!rows) {
        platform::MsgBox(QStringLiteral("无法读取列表：%1").arg(rows.error().message), platform::vbExclamation);
        return;
    }
    fill(*rows);
}

void ListGrid::deleteCurrent()
{
    using namespace platform;
    if (MsgBox(QStringLiteral("真要删除当前记录吗？"), vbYesNo) != vbYes)
        return;
    const std::optional<ListedRow> chosen = current();
    // With no current row the outcome stays Gone, so the operator gets the "not there" message
    // without the database being touched.
    Change change{ChangeOutcome::Gone, {}};
    if (chosen) {
        // A connection that cannot be opened ends the delete with no further message here.
        if (!app::OpenConnChecked())
            return;
        change = deleteListedRow(*app::shared().Conn, m_list, *chosen);
        app::CloseConn();
    }
    switch (change.outcome) {
    case ChangeOutcome::Done:
        reload();
        break;
    case ChangeOutcome::Gone:
    // deleteListedRow yields only Done, Gone or Failed; Refused shares the "not there" message.
    case ChangeOutcome::Refused:
        MsgBox(QStringLiteral("记录不存在，可能已经被删除"), vbOKOnly);
        break;
    case ChangeOutcome::Failed:
        MsgBox(QStringLiteral("删除失败：%1").arg(change.message), vbExclamation);
        break;
    }
}

bool ListGrid::add(const std::function<db::Status(db::Database&)>& add, const QString& what)
{
    if (!app::OpenConnChecked())
        return false;
    const db::Status added = add(*app::shared().Conn);
    app::CloseConn();
    // The connection is already closed here; on success the reload brings in the new row with its
    // rowid.
    if (!added) {
        platform::MsgBox(QStringLiteral("%1添加失败：%2").arg(what, added.message()), platform::vbExclamation);
        return false;
    }
    platform::MsgBox(QStringLiteral("%1添加成功").arg(what));
    reload();
    return true;
}

void ListGrid::fill(const QList<ListedRow>& rows)
{
    // m_rows is replaced before painting because showRow reads every cell from it.
    m_rows = rows;
    // Without the blocker, each text set while filling would arrive at cellEdited as an edit.
    const QSignalBlocker blocker(m_grid);
    m_grid->clearContents();
    m_grid->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r)
        showRow(r);
    // Row -1 leaves no current cell for an empty list, so current() then yields nothing.
    m_grid->setCurrentCell(m_rows.isEmpty() ? -1 : 0, 0);
    m_grid->viewport()->update();
}

void ListGrid::showRow(int row)
{
    // This blocker matters when store repaints a row after an edit: resetting the cell's text must
    // not start another cellEdited.
    const QSignalBlocker blocker(m_grid);
    for (int c = 0; c < m_columns.size(); ++c) {
        // An item is kept once made: the grid may be in the middle of
        // reporting its change.
        QTableWidgetItem* item = m_grid->item(row, c);
        if (!item) {
            item = new QTableWidgetItem;
            m_grid->setItem(row, c, item);
        }
        // Cells past m_bound get these flags and no text.
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (c < m_bound) {
            // value() gives a null QVariant when the row holds fewer values than columns, which
            // shows as an empty cell.
            const QVariant& value = m_rows[row].values.value(c);
            // Flag cells stay non-editable; they change only through toggleFlag.
            if (m_columns[c].flag) {
                item->setText(flagText(value));
                item->setTextAlignment(Qt::AlignCenter);
            } else {
                item->setText(value.toString());
                flags |= Qt::ItemIsEditable;
            }
        }
        item->setFlags(flags);
    }
}

std::optional<ListedRow> ListGrid::current() const
{
    const int row = m_grid->currentRow();
    // A row outside m_rows, including -1 when there is no current cell, yields nullopt; otherwise
    // the row is returned by value.
    if (row < 0 || row >= m_rows.size())
        return std::nullopt;
    return m_rows[row];
}

void ListGrid::cellEdited(int row, int column)
{
    // Flag cells and trailing columns are ignored here; flag cells change only through toggleFlag.
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_bound || m_columns[column].flag)
        return;
    const QTableWidgetItem* item = m_grid->item(row, column);
    // Text equal to the stored value's text, as when an editor closes unchanged, writes nothing.
    if (!item || item->text() == m_rows[row].values.value(column).toString())
        return;
    store(row, column, item->text());
}

void ListGrid::toggleFlag(int row, int column)
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_bound || !m_columns[column].flag)
        return;
    // A stored -1 or 1 becomes false, and a 0 or null becomes true; the value goes to store as a
    // bool.
    store(row, column, m_rows[row].values.value(column).toLongLong() == 0);
}

void ListGrid::store(int row, int column, const QVariant& value)
{
    // A default Change is Failed with an empty message.
    Change change;
    if (app::OpenConnChecked()) {
        change = editListedCell(*app::shared().Conn, m_list, m_rows[row], column, value);
        app::CloseConn();
    } else {
        // The message stays empty, so the Failed case below shows nothing.
        change.outcome = ChangeOutcome::Failed;
    }
    switch (change.outcome) {
    case ChangeOutcome::Done:
        // Stored as the column holds it: a yes/no as -1 or 0.
        m_rows[row].values[column] = value.typeId() == QMetaType::Bool ? QVariant(value.toBool() ? -1 : 0) : value;
        break;
    // In every case but Done, m_rows keeps the value as read, so the repaint below puts the cell
    // back to it.
    case ChangeOutcome::Gone:
        platform::MsgBox(QStringLiteral("此记录已被修改或删除，修改未保存。"), platform::vbExclamation);
        break;
    case ChangeOutcome::Refused:
        platform::MsgBox(QStringLiteral("输入的内容不能保存到这一栏，修改未保存。"), platform::vbExclamation);
        break;
    case ChangeOutcome::Failed:
        // A connection that did not open has told the operator already.
        if (!change.message.isEmpty())
            platform::MsgBox(QStringLiteral("修改未保存：%1").arg(change.message), platform::vbExclamation);
        break;
    }
    // The repaint runs after every outcome. After Done it shows the new value, e.g. a toggled flag
    // now -1 shows the tick; otherwise the operator's text is replaced by the stored one.
    showRow(row);
}

} // namespace setup
