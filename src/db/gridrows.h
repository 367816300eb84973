#pragma once
// The rows of a select as a grid shows them, held as one block of UTF-8
// text with an end offset per cell, so that a list of a hundred thousand
// customers costs a few megabytes and no object per cell; and a query that
// steps through a select's values without converting them to Qt types, for
// loaders that compute their own cells.
//
// Cells are what the grid shows: text as stored, whole numbers in decimal,
// other numbers as plain decimal text ("120", "12.5"), no value as empty.
#include "db/result.h"

#include <QByteArray>
#include <QStringList>
#include <QVariant>
#include <vector>

struct sqlite3_stmt;

namespace db {

class Database;

// Steps through the rows of one select and reads its values without
// converting them to Qt types, for loaders that compute their own cells.
class GridQuery {
public:
    // Prepares `sql` and binds `params` (as every statement binds them). The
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

// Collects the cells of a grid, row by row, each row's cells in column
// order. A row is complete when it has a cell for every column.
class GridRows {
public:
    // Colour number meaning "no colour of its own" (never a real colour:
    // system colour numbers stop far below it).
    static constexpr quint32 kNoColor = 0xFFFFFFFFu;

    explicit GridRows(QStringList captions = {});

    // Every row of `sql`, captioned with the select's column names or aliases.
    static Result<GridRows> fromSelect(Database& db, const QString& sql, const QVariantList& params = {});

    int columnCount() const { return int(m_captions.size()); }
    qsizetype rowCount() const;
    const QStringList& captions() const { return m_captions; }
    void reserve(qsizetype rows, qsizetype bytesPerRow = 64);

    void addNull();
    void addText(QByteArrayView utf8);
    void addText(const QString& text) { addText(QByteArrayView(text.toUtf8())); }
    void addNumber(double value);
    // Column `i` of the query's current row, as the grid shows it.
    void addValue(const GridQuery& query, int i);
    // Background of the last complete row, as a colour number.
    void setRowColor(quint32 colorNumber);

    // The cell as collected; no value reads as "".
    QString text(qsizetype row, int column) const;
    bool isNull(qsizetype row, int column) const;
    // Background colour number of a row, kNoColor when it has none.
    quint32 rowColor(qsizetype row) const;

    void setCaption(int column, const QString& caption);
    // Drops a last row that lacks cells, so every row is complete.
    void dropIncompleteRow();

private:
    qsizetype cellIndex(qsizetype row, int column) const { return row * m_captions.size() + column; }
    void addCell(QByteArrayView utf8, bool null);
    QStringList m_captions;
    QByteArray m_text;
    std::vector<quint32> m_ends;    // end offset of each cell, null bit on top
    std::vector<quint32> m_colors;  // per row, only when some row has one
};

} // namespace db
