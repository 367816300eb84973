#pragma once
// The read-only model of the grids: the rows a select or a loader collected
// (see db/gridrows.h), turned into text only when a view asks for a visible
// cell. Code may still write a cell (the order grid's tick column) and a
// header caption; the operator cannot edit.
#include "db/gridrows.h"

#include <QAbstractTableModel>
#include <QHash>

namespace app {

class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr quint32 kNoColor = db::GridRows::kNoColor;

    explicit TableModel(QObject* parent = nullptr);

    // Replaces the whole table with the rows of `sql`, captioned with the
    // select's column names or aliases. On failure the table stays as it was.
    db::Status load(db::Database& db, const QString& sql, const QVariantList& params = {});
    // Replaces the whole table with what `rows` collected (an incomplete
    // last row is dropped).
    void assign(db::GridRows&& rows);
    // Columns and no rows.
    void clear(const QStringList& captions);

    // The cell as stored or as code last wrote it; no value reads as "".
    QString text(int row, int column) const;
    bool isNull(int row, int column) const;
    QString caption(int column) const { return m_grid.captions().value(column); }
    QStringList captions() const { return m_grid.captions(); }
    int columnIndex(QStringView caption) const;

    // Background colour number of a row, kNoColor when it has none.
    quint32 rowColorNumber(int row) const;
    // How a column's cells are shown (the handled-flag mark of the call
    // list); null for plain text.
    using Format = QString (*)(const QString& text, bool isNull);
    void setColumnFormat(int column, Format format);
    void setColumnAlignment(int column, Qt::Alignment alignment);
    // The first `count` columns are fixed, as the header row is: they keep
    // the button colour whatever their row's colour (kept across loads).
    void setFixedColumnCount(int count);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    qsizetype cellIndex(int row, int column) const { return qsizetype(row) * m_grid.columnCount() + column; }

    db::GridRows m_grid;
    int m_rows = 0;
    QHash<qsizetype, QString> m_written;  // cells written by code after the load
    QHash<int, Format> m_formats;
    QHash<int, Qt::Alignment> m_alignments;
    int m_fixedColumns = 0;
};

} // namespace app
