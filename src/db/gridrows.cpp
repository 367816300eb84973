#include "db/gridrows.h"

#include "db/database.h"
#include "db/statement.h"
#include "platform/numtext.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <cmath>
#include <sqlite3.h>
#include <sys/mman.h>

namespace db {

namespace {

constexpr quint32 kNullBit = 0x80000000u;
constexpr quint32 kOffsetMask = 0x7FFFFFFFu;

// Plain decimal text of a number, written straight into the text block: the
// whole numbers of money and counts without a detour through QString.
void appendNumber(GrowBlock<char>& out, double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, qint64(value));
        out.append(buf, size_t(r.ptr - buf));
        return;
    }
    const QByteArray text = platform::numText(value).toUtf8();
    out.append(text.constData(), size_t(text.size()));
}

} // namespace

// ---- Growing blocks --------------------------------------------------------

namespace detail {

namespace {

// From this size on a block has pages of its own. The heap serves smaller
// ones well (a block let go is reused without new pages), while it maps
// larger ones itself, afresh each time, and copies them as they grow.
constexpr size_t kMappedFrom = size_t(16) << 20;
// From this size on a block takes up the pages of a block let go, if one
// is kept, rather than growing on the heap to its size again.
constexpr size_t kSpareFrom = size_t(1) << 20;

void* mapPages(size_t bytes)
{
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        throw std::bad_alloc();
    return pages;
}

// Blocks of pages let go, kept for the next large block: a list loaded
// again (the customer grid after a save, on every refresh) is written into
// pages that are already there instead of faulting in fresh ones. Two are
// kept, the last let go: what the previous load of a list held (its text
// and its cell ends).
constexpr size_t kSpareBlocks = 2;
std::mutex g_spareMutex;

std::vector<Region>& spareBlocks()
{
    static auto* spare = new std::vector<Region>;  // never destroyed: pages go back at exit anyway
    return *spare;
}

// The largest spare block, if any: a block growing past the heap is most
// likely a list loaded again, which needs what it needed the last time.
std::optional<Region> takeSpare()
{
    std::lock_guard lock(g_spareMutex);
    auto& spare = spareBlocks();
    if (spare.empty())
        return std::nullopt;
    const auto largest =
        std::max_element(spare.begin(), spare.end(), [](const Region& a, const Region& b) { return a.bytes < b.bytes; });
    const Region taken = *largest;
    spare.erase(largest);
    return taken;
}

void keepSpare(const Region& region)
{
    Region dropped;
    {
        std::lock_guard lock(g_spareMutex);
        auto& spare = spareBlocks();
        spare.push_back(region);
        if (spare.size() > kSpareBlocks) {
            dropped = spare.front();
            spare.erase(spare.begin());
        }
    }
    if (dropped.data)
        munmap(dropped.data, dropped.bytes);
}

void growMapped(Region& region, size_t bytes)
{
    void* moved = mremap(region.data, region.bytes, bytes, MREMAP_MAYMOVE);
    if (moved == MAP_FAILED)
        throw std::bad_alloc();
    region.data = moved;
    region.bytes = bytes;
}

} // namespace

void growRegion(Region& region, size_t bytes)
{
    if (bytes <= region.bytes)
        return;
    if (region.mapped) {
        growMapped(region, bytes);
        return;
    }
    std::optional<Region> spare = bytes >= kSpareFrom ? takeSpare() : std::nullopt;
    if (!spare && bytes < kMappedFrom) {
        void* grown = std::realloc(region.data, bytes);
        if (!grown)
            throw std::bad_alloc();
        region.data = grown;
        region.bytes = bytes;
        return;
    }
    Region pages = spare ? *spare : Region{mapPages(bytes), bytes, true};
    if (pages.bytes < bytes)
        growMapped(pages, bytes);
    if (region.bytes > 0)
        std::memcpy(pages.data, region.data, region.bytes);
    std::free(region.data);
    region = pages;
}

void freeRegion(Region& region)
{
    if (region.mapped)
        keepSpare(region);
    else
        std::free(region.data);
    region = Region();
}

} // namespace detail

// ---- GridQuery -------------------------------------------------------------

Result<GridQuery> GridQuery::run(Database& db, const QString& sql, const QVariantList& params)
{
    Result<Statement> st = db.prepare(sql, params);
    if (!st)
        return st.error();
    sqlite3_stmt* stmt = st->release();
    if (!stmt)
        return Error{SQLITE_MISUSE, SQLITE_MISUSE, QStringLiteral("no statement in the select")};
    return GridQuery(stmt, &db);
}

GridQuery::GridQuery(sqlite3_stmt* stmt, Database* db) : m_stmt(stmt), m_db(db), m_columns(sqlite3_column_count(stmt))
{
}

GridQuery::GridQuery(GridQuery&& other) noexcept : m_stmt(other.m_stmt), m_db(other.m_db), m_columns(other.m_columns)
{
    other.m_stmt = nullptr;
}

GridQuery& GridQuery::operator=(GridQuery&& other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_stmt = other.m_stmt;
        m_db = other.m_db;
        m_columns = other.m_columns;
        other.m_stmt = nullptr;
    }
    return *this;
}

GridQuery::~GridQuery()
{
    sqlite3_finalize(m_stmt);
}

Result<bool> GridQuery::next()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    Error e = m_db->lastError();
    sqlite3_reset(m_stmt);
    return e;
}

int GridQuery::columnCount() const
{
    return m_columns;
}

QString GridQuery::columnName(int i) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, i));
}

QStringList GridQuery::columnNames() const
{
    QStringList names;
    for (int i = 0; i < columnCount(); ++i)
        names.append(columnName(i));
    return names;
}

int GridQuery::columnIndex(QStringView name) const
{
    for (int i = 0; i < columnCount(); ++i) {
        if (name.compare(columnName(i), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

GridQuery::Kind GridQuery::kind(int i) const
{
    if (i < 0 || i >= m_columns)
        return Kind::Null;
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return Kind::Integer;
    case SQLITE_FLOAT:
        return Kind::Real;
    case SQLITE_TEXT:
        return Kind::Text;
    case SQLITE_BLOB:
        return Kind::Blob;
    default:
        return Kind::Null;
    }
}

bool GridQuery::isNull(int i) const
{
    return kind(i) == Kind::Null;
}

bool GridQuery::isNumber(int i) const
{
    const Kind k = kind(i);
    return k == Kind::Integer || k == Kind::Real;
}

double GridQuery::toDouble(int i) const
{
    return isNumber(i) ? sqlite3_column_double(m_stmt, i) : 0.0;
}

qint64 GridQuery::toInt(int i) const
{
    return isNumber(i) ? sqlite3_column_int64(m_stmt, i) : 0;
}

QByteArrayView GridQuery::utf8(int i) const
{
    if (i < 0 || i >= m_columns)
        return {};
    // No value gives no text; each call takes the connection's lock, so the
    // type is not asked for separately.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
    return text ? QByteArrayView(text, sqlite3_column_bytes(m_stmt, i)) : QByteArrayView();
}

// ---- GridRows ---------------------------------------------------------------

GridRows::GridRows(QStringList captions) : m_captions(std::move(captions)) {}

qsizetype GridRows::rowCount() const
{
    return m_captions.isEmpty() ? 0 : qsizetype(m_ends.size()) / m_captions.size();
}

void GridRows::reserve(qsizetype rows, qsizetype bytesPerRow)
{
    m_ends.reserve(size_t(rows * m_captions.size()));
    m_text.reserve(size_t(rows * bytesPerRow));
}

void GridRows::addCell(QByteArrayView utf8, bool null)
{
    m_text.append(utf8.data(), size_t(utf8.size()));
    m_ends.push(quint32(m_text.size()) | (null ? kNullBit : 0));
}

void GridRows::addNull()
{
    addCell({}, true);
}

void GridRows::addText(QByteArrayView utf8)
{
    addCell(utf8, false);
}

void GridRows::addNumber(double value)
{
    appendNumber(m_text, value);
    m_ends.push(quint32(m_text.size()));
}

void GridRows::addValue(const GridQuery& query, int i)
{
    switch (query.kind(i)) {
    case GridQuery::Kind::Null:
        addNull();
        break;
    case GridQuery::Kind::Integer: {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, query.toInt(i));
        addText(QByteArrayView(buf, r.ptr - buf));
        break;
    }
    case GridQuery::Kind::Real:
        addNumber(query.toDouble(i));
        break;
    case GridQuery::Kind::Text:
        addText(query.utf8(i));
        break;
    case GridQuery::Kind::Blob:
        addText(QByteArrayView());  // pictures are not shown in a grid
        break;
    }
}

void GridRows::setRowColor(quint32 colorNumber)
{
    const qsizetype rows = rowCount();
    if (rows == 0)
        return;
    if (m_colors.size() < size_t(rows))
        m_colors.resize(size_t(rows), kNoColor);
    m_colors[size_t(rows - 1)] = colorNumber;
}

Result<GridRows> GridRows::fromSelect(Database& db, const QString& sql, const QVariantList& params)
{
    Result<GridQuery> query = GridQuery::run(db, sql, params);
    if (!query)
        return query.error();
    const int columns = query->columnCount();
    GridRows rows(query->columnNames());
    const Status read = query->forEachRow([&] {
        for (int c = 0; c < columns; ++c)
            rows.addValue(*query, c);
    });
    if (!read)
        return read.error();
    return rows;
}

QString GridRows::text(qsizetype row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    const qsizetype i = cellIndex(row, column);
    const quint32 end = m_ends[size_t(i)] & kOffsetMask;
    const quint32 begin = i == 0 ? 0 : (m_ends[size_t(i - 1)] & kOffsetMask);
    return QString::fromUtf8(m_text.data() + begin, qsizetype(end - begin));
}

bool GridRows::isNull(qsizetype row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return true;
    return (m_ends[size_t(cellIndex(row, column))] & kNullBit) != 0;
}

quint32 GridRows::rowColor(qsizetype row) const
{
    if (row < 0 || size_t(row) >= m_colors.size())
        return kNoColor;
    return m_colors[size_t(row)];
}

void GridRows::setCaption(int column, const QString& caption)
{
    if (column >= 0 && column < m_captions.size())
        m_captions[column] = caption;
}

void GridRows::dropIncompleteRow()
{
    const qsizetype rows = rowCount();
    m_ends.truncate(size_t(cellIndex(rows, 0)));
    m_text.truncate(m_ends.empty() ? 0 : size_t(m_ends.back() & kOffsetMask));
    if (!m_colors.empty())
        m_colors.resize(size_t(rows), kNoColor);
}

} // namespace db
