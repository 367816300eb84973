/*
 * Serves a db::GridRows snapshot as a read-only Qt table. Cells written by code are kept apart
 * from it in m_written, keyed by row times column count plus column. Both load and clear end in
 * assign, which resets the model and drops written cells, column formats and alignments, but keeps
 * the fixed column count. text and isNull let a written cell win over the stored one, and data
 * builds each role from them, the formats, the alignments and the row colours. Changes made after
 * a load emit dataChanged for the affected cells or columns.
 */
#include "app/tablemodel.h"

#include "platform/colors.h"

namespace app {

// ---- TableModel ------------------------------------------------------------

TableModel::TableModel(QObject* parent) : QAbstractTableModel(parent) {}

db::Status TableModel::load(db::Database& db, const QString& sql, const QVariantList& params)
{
    db::Result<db::GridRows> rows = db::GridRows::fromSelect(db, sql, params);
    // A failed select returns its error before assign, so the previous rows, written cells and
    // formats all stay.
    if (!rows)
        return rows.error();
    assign(std::move(*rows));
    return {};
}

void TableModel::assign(db::GridRows&& rows)
{
    beginResetModel();
    m_grid = std::move(rows);
    // The incomplete row is dropped before counting, so m_rows never includes it.
    m_grid.dropIncompleteRow();
    // rowCount, data, setData and the written-cell lookups check rows against m_rows rather than
    // the grid itself.
    m_rows = int(m_grid.rowCount());
    // Written cells are keyed by position alone, so they are discarded on every reset rather than
    // carried onto new rows.
    m_written.clear();
    m_formats.clear();
    m_alignments.clear();
    endResetModel();
}

void TableModel::clear(const QStringList& captions)
{
    assign(db::GridRows(captions));
}

QString TableModel::text(int row, int column) const
{
    const auto written = m_written.constFind(cellIndex(row, column));
    // The row check stops an out-of-range row from reading a written cell whose key it happens to
    // equal. With 3 columns, row -1 column 5 gives key 2, the same key as row 0 column 2.
    if (written != m_written.cend() && row >= 0 && row < m_rows)
        return *written;
    return m_grid.text(row, column);
}

bool TableModel::isNull(int row, int column) const
{
    // A written cell is never null, even when code wrote an empty string.
    if (row >= 0 && row < m_rows && m_written.contains(cellIndex(row, column)))
        return false;
    return m_grid.isNull(row, column);
}

int TableModel::columnIndex(QStringView caption) const
{
    for (int i = 0; i < m_grid.columnCount(); ++i) {
        // Captions match case-insensitively, and the first match wins.
        if (caption.compare(m_grid.captions().at(i), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

quint32 TableModel::rowColorNumber(int row) const
{
    return m_grid.rowColor(row);
}

void TableModel::setColumnFormat(int column, Format format)
{
    // A null format removes the column's entry, so data shows plain text again.
    if (format)
        m_formats.insert(column, format);
    else
        m_formats.remove(column);
    // The format is stored even for a column the table lacks now, but the next assign clears it;
    // views are told only when the column and some rows exist.
    if (m_rows > 0 && column >= 0 && column < m_grid.columnCount())
        emit dataChanged(index(0, column), index(m_rows - 1, column), {Qt::DisplayRole});
}

void TableModel::setColumnAlignment(int column, Qt::Alignment alignment)
{
    m_alignments.insert(column, alignment);
    if (m_rows > 0 && column >= 0 && column < m_grid.columnCount())
        emit dataChanged(index(0, column), index(m_rows - 1, column), {Qt::TextAlignmentRole});
}

void TableModel::setFixedColumnCount(int count)
{
    m_fixedColumns = count;
    if (m_rows > 0 && m_grid.columnCount() > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, int(m_grid.columnCount()) - 1), {Qt::BackgroundRole});
}

int TableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int TableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_grid.columnCount());
}

QVariant TableModel::data(const QModelIndex& index, int role) const
{
    // isValid already rules out negative rows and columns; these checks bound the rest.
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_grid.columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        const auto format = m_formats.constFind(index.column());
        if (format != m_formats.cend())
            return (*format)(text(index.row(), index.column()), isNull(index.row(), index.column()));
        return text(index.row(), index.column());
    }
    case Qt::EditRole:
        return text(index.row(), index.column());
    case Qt::BackgroundRole: {
        // Fixed columns ignore the row's own colour.
        if (index.column() < m_fixedColumns)
            return platform::colorFromNumber(0x8000000F);  // button face
        const quint32 color = rowColorNumber(index.row());
        // kNoColor gives no background, leaving the view's own.
        if (color == kNoColor)
            return {};
        return platform::colorFromNumber(color);
    }
    case Qt::TextAlignmentRole: {
        const auto alignment = m_alignments.constFind(index.column());
        if (alignment == m_alignments.cend())
            return {};
        return QVariant::fromValue(*alignment);
    }
    default:
        return {};
    }
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only EditRole writes. The text form goes into m_written and never into the grid's rows, so a
    // later assign discards it.
    if (!index.isValid() || role != Qt::EditRole || index.row() >= m_rows || index.column() >= m_grid.columnCount())
        return false;
    m_written.insert(cellIndex(index.row(), index.column()), value.toString());
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_grid.captions().value(section);
}

bool TableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    // Only in-range horizontal captions under EditRole can change; anything else returns false
    // without emitting.
    if (orientation != Qt::Horizontal || role != Qt::EditRole || section < 0 || section >= m_grid.columnCount())
        return false;
    m_grid.setCaption(section, value.toString());
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Without ItemIsEditable, views never open an editor, while setData stays open to code.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace app
