#pragma once
// The grid of the staff and district windows: the rows as read, each cell
// editable in place ("双击直接修改") and written back to its row at once; a
// double-click on a yes/no cell turns it over. An edit that cannot be
// stored is shown and the cell goes back to its stored value.
#include "setup/namelists.h"

#include <QList>
#include <QObject>
#include <functional>
#include <optional>

class QTableWidget;

namespace setup {

struct GridColumn {
    QString caption;
    int widthTwips = 0;  // 0: the grid's default width
    bool flag = false;   // a yes/no cell, shown "√", "--" or "" (no value)
};

class ListGrid : public QObject {
public:
    // `columns` are the list's columns in order, then any empty columns the
    // grid shows after them.
    ListGrid(QTableWidget* grid, NameList list, QList<GridColumn> columns);

    // Reads the list anew into the grid; a list that cannot be read leaves
    // the grid as it was.
    void reload();
    // Replaces the rows; the current row goes to the first one.
    void fill(const QList<ListedRow>& rows);
    // Asks, then deletes the current row and reloads the grid.
    void deleteCurrent();
    // Runs `add` on the shared connection; tells "<what>添加成功" and
    // reloads the grid, or tells why nothing was added. True when added.
    bool add(const std::function<db::Status(db::Database&)>& add, const QString& what);
    // The row the grid's current cell is on, as read.
    std::optional<ListedRow> current() const;

    // Writes the cell's text back (the grid calls it when an edit ends).
    void cellEdited(int row, int column);
    // Turns a yes/no cell over and writes it back.
    void toggleFlag(int row, int column);

    static QString flagText(const QVariant& value);

private:
    void store(int row, int column, const QVariant& value);
    void showRow(int row);

    QTableWidget* m_grid;
    NameList m_list;
    QList<GridColumn> m_columns;
    int m_bound = 0;  // the columns that hold the list's values
    QList<ListedRow> m_rows;
};

} // namespace setup
