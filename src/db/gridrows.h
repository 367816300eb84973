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
#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>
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
    // Calls `row()` with the query standing on each row in turn; the first
    // error ends the walk.
    template <class RowFn>
    Status forEachRow(RowFn&& row)
    {
        for (;;) {
            Result<bool> more = next();
            if (!more)
                return more.error();
            if (!*more)
                return {};
            row();
        }
    }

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

namespace detail {
// Memory for a growing block. A large block is mapped pages of its own,
// grown by remapping them (never copied), and kept when let go for the
// next large block (see gridrows.cpp); a small one lives on the heap.
struct Region {
    void* data = nullptr;
    size_t bytes = 0;
    bool mapped = false;
};
// Grows `region` to `bytes`, keeping its contents; throws std::bad_alloc.
void growRegion(Region& region, size_t bytes);
void freeRegion(Region& region);
} // namespace detail

// A block of plain values grown by doubling in place, so that a list of a
// million customers (eight million appends) is written once and never
// copied as it grows.
template <class T>
class GrowBlock {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    GrowBlock() = default;
    GrowBlock(const GrowBlock& other) { append(other.data(), other.m_size); }
    GrowBlock& operator=(const GrowBlock& other)
    {
        if (this != &other) {
            m_size = 0;
            append(other.data(), other.m_size);
        }
        return *this;
    }
    GrowBlock(GrowBlock&& other) noexcept
        : m_region(std::exchange(other.m_region, detail::Region())), m_size(std::exchange(other.m_size, 0))
    {
    }
    GrowBlock& operator=(GrowBlock&& other) noexcept
    {
        std::swap(m_region, other.m_region);
        std::swap(m_size, other.m_size);
        return *this;
    }
    ~GrowBlock() { detail::freeRegion(m_region); }

    void reserve(size_t count)
    {
        if (count > capacity())
            detail::growRegion(m_region, count * sizeof(T));
    }
    void append(const T* values, size_t count)
    {
        if (count > capacity() - m_size)
            grow(m_size + count);
        if (count > 0)
            std::memcpy(data() + m_size, values, count * sizeof(T));
        m_size += count;
    }
    void push(T value)
    {
        if (m_size == capacity())
            grow(m_size + 1);
        data()[m_size++] = value;
    }
    void truncate(size_t count) { m_size = std::min(count, m_size); }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T* data() { return static_cast<T*>(m_region.data); }
    const T* data() const { return static_cast<const T*>(m_region.data); }
    const T& operator[](size_t i) const { return data()[i]; }
    const T& back() const { return data()[m_size - 1]; }

private:
    size_t capacity() const { return m_region.bytes / sizeof(T); }
    void grow(size_t atLeast) { reserve(std::max({atLeast, capacity() * 2, 4096 / sizeof(T)})); }

    detail::Region m_region;
    size_t m_size = 0;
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
    GrowBlock<char> m_text;
    GrowBlock<quint32> m_ends;      // end offset of each cell, null bit on top
    std::vector<quint32> m_colors;  // per row, only when some row has one
};

} // namespace db
