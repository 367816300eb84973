#pragma once
// A read-only table model for the grids: the rows of a select, held as one
// block of UTF-8 text with an end offset per cell, so that a list of a
// hundred thousand customers costs a few megabytes and no object per cell.
// Texts become QStrings only when a view asks for a visible cell.
//
// Cells are what the grid shows: text as stored, whole numbers in decimal,
// other numbers as plain decimal text ("120", "12.5"), no value as empty.
// Code may still write a cell (the order grid's tick column) and a header
// caption; the operator cannot edit.
#include "db/result.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

struct sqlite3_stmt;

namespace db {

class Database;

// Steps through the rows of one select and reads its values without
// converting them to Qt types, for loaders that compute their own cells.
class GridQuery {
public:
    // Prepares `sql` and binds `params` (as the data layer binds them). The
    // connection must outlive the query.
    static Result<GridQuery> run(Database& db, const QString& sql, const QVariantList& params = {});

    GridQuery(GridQuery&& other) noexcept;
    GridQuery& operator=(GridQuery&& other) noexcept;
    GridQuery(const GridQuery&) = delete;
    GridQuery& operator=(const GridQuery&) = delete;
    ~GridQuery();

    // True while a row is available.
    Result<bool> next();

    int columnCount() const;
    QString columnName(int i) const;
    QStringList columnNames() const;
    // Matched without letter case; -1 when the select has no such column.
    int columnIndex(QStringView name) const;

    enum class Kind { Null, Integer, Real, Text, Blob };
    // Out-of-range columns read as no value.
    Kind kind(int i) const;
    bool isNull(int i) const;
    bool isNumber(int i) const;  // stored as an integer or a real
    double toDouble(int i) const;  // no value or a non-number: 0
    qint64 toInt(int i) const;
    // The stored text (UTF-8), valid until the next step.
    QByteArrayView utf8(int i) const;

private:
    GridQuery(sqlite3_stmt* stmt, Database* db);
    sqlite3_stmt* m_stmt = nullptr;
    Database* m_db = nullptr;
    int m_columns = 0;
};

class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Colour number meaning "no colour of its own" (never a real colour:
    // system colour numbers stop far below it).
    static constexpr quint32 kNoColor = 0xFFFFFFFFu;

    // Collects the cells of a new table, row by row, each row's cells in
    // column order. A row is complete when it has a cell for every column.
    class Builder {
    public:
        explicit Builder(QStringList captions);

        int columnCount() const { return int(m_captions.size()); }
        qsizetype rowCount() const;
        void reserve(qsizetype rows, qsizetype bytesPerRow = 64);

        void addNull();
        void addText(QByteArrayView utf8);
        void addText(const QString& text) { addText(QByteArrayView(text.toUtf8())); }
        void addNumber(double value);
        // Column `i` of the query's current row, as the grid shows it.
        void addValue(const GridQuery& query, int i);
        // Background of the last complete row, as a colour number.
        void setRowColor(quint32 colorNumber);

    private:
        friend class TableModel;
        void addCell(QByteArrayView utf8, bool null);
        QStringList m_captions;
        QByteArray m_text;
        std::vector<quint32> m_ends;  // end offset of each cell, null bit on top
        std::vector<quint32> m_colors;  // per row, only when some row has one
    };

    explicit TableModel(QObject* parent = nullptr);

    // Replaces the whole table with the rows of `sql`, captioned with the
    // select's column names or aliases. On failure the table stays as it was.
    Status load(Database& db, const QString& sql, const QVariantList& params = {});
    // Replaces the whole table with what `builder` collected (an incomplete
    // last row is dropped).
    void assign(Builder&& builder);
    // Columns and no rows.
    void clear(const QStringList& captions);

    // The cell as stored or as code last wrote it; no value reads as "".
    QString text(int row, int column) const;
    bool isNull(int row, int column) const;
    QString caption(int column) const { return m_captions.value(column); }
    QStringList captions() const { return m_captions; }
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
    qsizetype cellIndex(int row, int column) const { return qsizetype(row) * m_captions.size() + column; }
    QString storedText(int row, int column) const;

    QStringList m_captions;
    QByteArray m_text;
    std::vector<quint32> m_ends;
    std::vector<quint32> m_colors;
    int m_rows = 0;
    QHash<qsizetype, QString> m_written;  // cells written by code after the load
    QHash<int, Format> m_formats;
    QHash<int, Qt::Alignment> m_alignments;
    int m_fixedColumns = 0;
};

} // namespace db
