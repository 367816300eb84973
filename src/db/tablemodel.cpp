/*
 * Loads the rows of a select into a compact grid model. GridQuery prepares and binds a select,
 * steps through it and exposes the raw values of the current row. Builder turns each value into
 * UTF-8 text appended to one byte array and records one end offset per cell, with the top bit
 * marking no value, plus optional colours per row. TableModel::assign takes over the builder's
 * buffers. text() cuts a cell back out of the block unless code has since written it through
 * setData; written cells are kept in a hash on top. Column formats and alignments are cleared on
 * every assign; the fixed column count survives.
 */
#include "db/tablemodel.h"

#include "db/database.h"
#include "db/statement.h"
#include "platform/numtext.h"
#include "platform/units.h"

#include <charconv>
#include <cmath>
#include <sqlite3.h>

namespace db {

namespace {

// A cell's end offset uses the low 31 bits and the top bit flags no value. Example: cells "ab",
// NULL, "c" give ends 2, 2|kNullBit, 3.
constexpr quint32 kNullBit = 0x80000000u;
constexpr quint32 kOffsetMask = 0x7FFFFFFFu;

// Doubles are tested before whole numbers; every other type, including byte arrays, is bound as
// UTF-8 text.
int bindOne(sqlite3_stmt* stmt, int index, const QVariant& input)
{
    const QVariant value = toStorage(input);
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(stmt, index);
    const QMetaType::Type type = QMetaType::Type(value.typeId());
    if (type == QMetaType::Double || type == QMetaType::Float)
        return sqlite3_bind_double(stmt, index, value.toDouble());
    const bool whole = type == QMetaType::Int || type == QMetaType::UInt || type == QMetaType::LongLong
                       || type == QMetaType::ULongLong || type == QMetaType::Long || type == QMetaType::ULong
                       || type == QMetaType::Short || type == QMetaType::UShort;
    if (whole)
        return sqlite3_bind_int64(stmt, index, value.toLongLong());
    const QByteArray utf8 = value.toString().toUtf8();
    return sqlite3_bind_text64(stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                               SQLITE_UTF8);
}

// Plain decimal text of a number, written straight into the text block: the
// whole numbers of money and counts without a detour through QString.
void appendNumber(QByteArray& out, double value)
{
    // Whole values below 1e15 are exact in a double, so they are written as integers: 120.0
    // becomes "120". Fractions, infinities and larger values go through platform::numText.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, qint64(value));
        out.append(buf, r.ptr - buf);
        return;
    }
    out.append(platform::numText(value).toUtf8());
}

} // namespace

// ---- GridQuery -------------------------------------------------------------

Result<GridQuery> GridQuery::run(Database& db, const QString& sql, const QVariantList& params)
{
    // The connection's own last error is returned when it has no handle or prepare fails.
    sqlite3* handle = db.handle();
    if (!handle)
        return db.lastError();
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(handle, utf8.constData(), int(utf8.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return db.lastError();
    }
    // SQLite leaves the statement null when the text holds no statement, for example empty SQL.
    if (!stmt)
        return Error{SQLITE_MISUSE, SQLITE_MISUSE, QStringLiteral("no statement in the select")};
    // The query is built before the parameter check, so its destructor finalizes the statement on
    // each early return below.
    GridQuery query(stmt, &db);
    if (params.size() != sqlite3_bind_parameter_count(stmt)) {
        return Error{SQLITE_RANGE, SQLITE_RANGE,
                     QStringLiteral("statement takes %1 parameters, %2 given")
                         .arg(sqlite3_bind_parameter_count(stmt))
                         .arg(params.size())};
    }
    for (int i = 0; i < params.size(); ++i) {
        rc = bindOne(stmt, i + 1, params.at(i));
        if (rc != SQLITE_OK)
            return db.lastError();
    }
    return query;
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
    // The error is taken before the reset, so it reports the failed step.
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
    // Only stored numbers convert; a text value such as "12" reads as 0, not 12.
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

// ---- Builder ---------------------------------------------------------------

TableModel::Builder::Builder(QStringList captions) : m_captions(std::move(captions)) {}

qsizetype TableModel::Builder::rowCount() const
{
    // Counts complete rows only. With 3 captions and 7 cells added, it returns 2.
    return m_captions.isEmpty() ? 0 : qsizetype(m_ends.size()) / m_captions.size();
}

void TableModel::Builder::reserve(qsizetype rows, qsizetype bytesPerRow)
{
    // `m_ends` gets one slot per cell; `m_text` is sized from the guessed bytes per row (64 by
    // default).
    m_ends.reserve(size_t(rows * m_captions.size()));
    m_text.reserve(rows * bytesPerRow);
}

void TableModel::Builder::addCell(QByteArrayView utf8, bool null)
{
    m_text.append(utf8);
    // The offset is the block's size after the append, so an empty or null cell ends where the
    // previous one ended.
    m_ends.push_back(quint32(m_text.size()) | (null ? kNullBit : 0));
}

void TableModel::Builder::addNull()
{
    addCell({}, true);
}

void TableModel::Builder::addText(QByteArrayView utf8)
{
    addCell(utf8, false);
}

void TableModel::Builder::addNumber(double value)
{
    appendNumber(m_text, value);
    // A number is never flagged as no value.
    m_ends.push_back(quint32(m_text.size()));
}

void TableModel::Builder::addValue(const GridQuery& query, int i)
{
    switch (query.kind(i)) {
    case GridQuery::Kind::Null:
        addNull();
        break;
    case GridQuery::Kind::Integer: {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, query.toInt(i));
        // Integers are written with to_chars, without addNumber's 1e15 limit.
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
        // A blob gives an empty cell that is not marked null, so isNull reports false for it.
        addText(QByteArrayView());  // pictures are not shown in a grid
        break;
    }
}

void TableModel::Builder::setRowColor(quint32 colorNumber)
{
    const qsizetype rows = rowCount();
    if (rows == 0)
        return;
    // Colours are kept only once some row has one. Earlier rows are filled with kNoColor, and the
    // last complete row gets the colour: with 3 captions and 7 cells, row 1.
    if (m_colors.size() < size_t(rows))
        m_colors.resize(size_t(rows), kNoColor);
    m_colors[size_t(rows - 1)] = colorNumber;
}

// ---- TableModel ------------------------------------------------------------

TableModel::TableModel(QObject* parent) : QAbstractTableModel(parent) {}

Status TableModel::load(Database& db, const QString& sql, const QVariantList& params)
{
    Result<GridQuery> query = GridQuery::run(db, sql, params);
    if (!query)
        return query.error();
    const int columns = query->columnCount();
    // Captions come from the prepared statement before the first step.
    Builder builder(query->columnNames());
    for (;;) {
        Result<bool> more = query->next();
        // A step error returns before assign, so the model keeps its previous rows.
        if (!more)
            return more.error();
        if (!*more)
            break;
        for (int c = 0; c < columns; ++c)
            builder.addValue(*query, c);
    }
    assign(std::move(builder));
    return {};
}

void TableModel::assign(Builder&& builder)
{
    beginResetModel();
    m_rows = int(builder.rowCount());
    m_captions = std::move(builder.m_captions);
    m_ends = std::move(builder.m_ends);
    // Cells of an incomplete last row are dropped. Their text stays in the block but no offset
    // reaches it.
    m_ends.resize(size_t(cellIndex(m_rows, 0)));
    m_text = std::move(builder.m_text);
    m_colors = std::move(builder.m_colors);
    if (!m_colors.empty())
        m_colors.resize(size_t(m_rows), kNoColor);
    // Written cells, formats and alignments belong to the old rows and are cleared; m_fixedColumns
    // is kept.
    m_written.clear();
    m_formats.clear();
    m_alignments.clear();
    endResetModel();
}

void TableModel::clear(const QStringList& captions)
{
    assign(Builder(captions));
}

QString TableModel::storedText(int row, int column) const
{
    const qsizetype i = cellIndex(row, column);
    const quint32 end = m_ends[size_t(i)] & kOffsetMask;
    // A cell starts where the previous cell ends, masked of its null bit; cell 0 starts at 0. With
    // ends 2, 2|kNullBit, 3, cell 2 covers bytes 2 to 3.
    const quint32 begin = i == 0 ? 0 : (m_ends[size_t(i - 1)] & kOffsetMask);
    return QString::fromUtf8(m_text.constData() + begin, qsizetype(end - begin));
}

QString TableModel::text(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_captions.size())
        return {};
    // A cell written by code overrides the loaded text.
    const auto written = m_written.constFind(cellIndex(row, column));
    if (written != m_written.cend())
        return *written;
    return storedText(row, column);
}

bool TableModel::isNull(int row, int column) const
{
    // Out-of-range cells count as no value; a cell written by code never does.
    if (row < 0 || row >= m_rows || column < 0 || column >= m_captions.size())
        return true;
    const qsizetype i = cellIndex(row, column);
    if (m_written.contains(i))
        return false;
    return (m_ends[size_t(i)] & kNullBit) != 0;
}

int TableModel::columnIndex(QStringView caption) const
{
    for (int i = 0; i < m_captions.size(); ++i) {
        if (caption.compare(m_captions.at(i), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

quint32 TableModel::rowColorNumber(int row) const
{
    if (row < 0 || size_t(row) >= m_colors.size())
        return kNoColor;
    return m_colors[size_t(row)];
}

void TableModel::setColumnFormat(int column, Format format)
{
    // A null format removes the column's format. Only existing rows are repainted, and the format
    // is stored even for a column that does not exist yet.
    if (format)
        m_formats.insert(column, format);
    else
        m_formats.remove(column);
    if (m_rows > 0 && column >= 0 && column < m_captions.size())
        emit dataChanged(index(0, column), index(m_rows - 1, column), {Qt::DisplayRole});
}

void TableModel::setColumnAlignment(int column, Qt::Alignment alignment)
{
    m_alignments.insert(column, alignment);
    if (m_rows > 0 && column >= 0 && column < m_captions.size())
        emit dataChanged(index(0, column), index(m_rows - 1, column), {Qt::TextAlignmentRole});
}

void TableModel::setFixedColumnCount(int count)
{
    m_fixedColumns = count;
    if (m_rows > 0 && m_captions.size() > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, int(m_captions.size()) - 1), {Qt::BackgroundRole});
}

int TableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int TableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_captions.size());
}

QVariant TableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_captions.size())
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        const auto format = m_formats.constFind(index.column());
        // The format gets both the text and the null flag, so it can show a NULL differently from
        // an empty text.
        if (format != m_formats.cend())
            return (*format)(text(index.row(), index.column()), isNull(index.row(), index.column()));
        return text(index.row(), index.column());
    }
    case Qt::EditRole:
        return text(index.row(), index.column());
    case Qt::BackgroundRole: {
        // Fixed columns always take the button-face colour, whatever the row's colour.
        if (index.column() < m_fixedColumns)
            return platform::colorFromNumber(0x8000000F);  // button face
        const quint32 color = rowColorNumber(index.row());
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
    if (!index.isValid() || role != Qt::EditRole || index.row() >= m_rows || index.column() >= m_captions.size())
        return false;
    // Views cannot edit, since flags() never sets ItemIsEditable; only code calling setData writes
    // here. The value is kept as text in m_written until the next assign.
    m_written.insert(cellIndex(index.row(), index.column()), value.toString());
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles are left to the base class.
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_captions.value(section);
}

bool TableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    // Only horizontal captions within range change, and only with EditRole.
    if (orientation != Qt::Horizontal || role != Qt::EditRole || section < 0 || section >= m_captions.size())
        return false;
    m_captions[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace db
