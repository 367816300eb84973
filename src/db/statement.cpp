/*
 * Turns Qt values into what SQLite stores and back, and wraps a prepared statement in an owner
 * that can be moved but not copied. toStorage normalises dates and yes/no values first; bindValue
 * then picks the binding from the value's type, and bindValues or Statement::bindAll bind a whole
 * list by position. A Statement is run with step or execute and read through value or row. The
 * list of column names is built once, on first use, and is shared by every Row the statement
 * produces. A statement that has been stepped must be reset before it is bound for another run.
 */
#include "db/statement.h"

#include "db/dates.h"

#include <sqlite3.h>

namespace db {

QVariant toStorage(const QVariant& value)
{
    // An invalid QVariant and a null one both become an invalid QVariant, which bindValue binds as
    // NULL.
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::Bool:
        // Returned as qint64, not bool, so that bindValue takes its whole-number branch: true is
        // stored as -1 and false as 0.
        return value.toBool() ? qint64(-1) : qint64(0);
    case QMetaType::QDate:
        return dateText(value.toDate());
    case QMetaType::QDateTime:
        return dateTimeText(value.toDateTime());
    case QMetaType::QTime:
        return timeText(value.toTime());
    default:
        return value;
    }
}

// The char types count as whole numbers, so a char value is bound as its number, not as a
// one-letter text.
bool isWholeNumberType(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar:
        return true;
    default:
        return false;
    }
}

bool isRealNumberType(const QVariant& value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

int bindValue(sqlite3_stmt* stmt, int index, const QVariant& input)
{
    // toStorage runs first, so bools arrive here as qint64 and dates as QString; they land in the
    // integer and text branches below.
    const QVariant value = toStorage(input);
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(stmt, index);
    if (isWholeNumberType(value))
        return sqlite3_bind_int64(stmt, index, value.toLongLong());
    if (isRealNumberType(value))
        return sqlite3_bind_double(stmt, index, value.toDouble());
    if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the data, because `bytes` and `utf8` are locals that
        // are destroyed when this function returns.
        return sqlite3_bind_blob64(stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
    }
    const QByteArray utf8 = value.toString().toUtf8();
    return sqlite3_bind_text64(stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                               SQLITE_UTF8);
}

Status bindValues(sqlite3* db, sqlite3_stmt* stmt, const QVariantList& values)
{
    if (!stmt)
        return Error{Error::NotOpen, 0, QStringLiteral("no statement")};
    // The count is checked before anything is bound. Example: "... WHERE a=? AND b=?" given one
    // value fails with "statement takes 2 parameters, 1 given".
    if (values.size() != sqlite3_bind_parameter_count(stmt)) {
        return Error{SQLITE_RANGE, SQLITE_RANGE,
                     QStringLiteral("statement takes %1 parameters, %2 given")
                         .arg(sqlite3_bind_parameter_count(stmt))
                         .arg(values.size())};
    }
    for (int i = 0; i < values.size(); ++i) {
        const int rc = bindValue(stmt, i + 1, values.at(i));
        if (rc != SQLITE_OK)
            return Error{rc & 0xff, sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db))};
    }
    return {};
}

QString textOf(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

// A column read as NULL gives an invalid QVariant, and non-numeric text fails to convert; both
// return `fallback`. "42" gives 42, "abc" gives the fallback.
qint64 intOf(const QVariant& value, qint64 fallback)
{
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    return ok ? n : fallback;
}

double doubleOf(const QVariant& value, double fallback)
{
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? d : fallback;
}

int findColumn(const QStringList* names, QStringView column)
{
    if (!names)
        return -1;
    for (int i = 0; i < names->size(); ++i) {
        if (QStringView(names->at(i)).compare(column, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The name list is shared, not copied, so every row of one statement points at the same list.
Row::Row(QSharedPointer<const QStringList> names, QList<QVariant> values)
    : m_names(std::move(names)), m_values(std::move(values))
{
}

QVariant Row::value(QStringView column) const
{
    const int i = indexOf(column);
    return i < 0 ? QVariant() : m_values.at(i);
}

Statement::Statement(sqlite3* db, sqlite3_stmt* stmt) : m_db(db), m_stmt(stmt) {}

Statement::~Statement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

// The source's statement pointer is cleared so that its destructor does not finalize the handle
// this object now owns.
Statement::Statement(Statement&& other) noexcept
    : m_db(other.m_db), m_stmt(other.m_stmt), m_names(std::move(other.m_names))
{
    other.m_stmt = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    // Without the self-move guard, the object would finalize its own statement and then keep the
    // dead pointer.
    if (this != &other) {
        if (m_stmt)
            sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = other.m_stmt;
        m_names = std::move(other.m_names);
        other.m_stmt = nullptr;
    }
    return *this;
}

// After release the destructor finalizes nothing; closing the handle is now the caller's job.
sqlite3_stmt* Statement::release()
{
    sqlite3_stmt* stmt = m_stmt;
    m_stmt = nullptr;
    return stmt;
}

// With no connection the code is NotOpen. A connection that reports OK still yields SQLITE_ERROR,
// so an Error built here never reads as success.
Error Statement::error() const
{
    Error e;
    e.code = m_db ? sqlite3_errcode(m_db) : Error::NotOpen;
    e.extendedCode = m_db ? sqlite3_extended_errcode(m_db) : 0;
    e.message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("no statement");
    if (e.code == SQLITE_OK)
        e.code = SQLITE_ERROR;
    return e;
}

Status Statement::bind(int index, const QVariant& value)
{
    if (!m_stmt)
        return Error{Error::NotOpen, 0, QStringLiteral("no statement")};
    if (bindValue(m_stmt, index, value) != SQLITE_OK)
        return error();
    return {};
}

Status Statement::bindAll(const QVariantList& values)
{
    return bindValues(m_db, m_stmt, values);
}

// Bindings are cleared as well as the cursor, so a parameter left unbound on the next run reads as
// NULL.
void Statement::reset()
{
    if (!m_stmt)
        return;
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

// The error is read before sqlite3_reset, so the message describes the failed step and not the
// reset.
Result<bool> Statement::step()
{
    if (!m_stmt)
        return Error{Error::NotOpen, 0, QStringLiteral("no statement")};
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    Error e = error();
    sqlite3_reset(m_stmt);
    return e;
}

// Steps until done, discarding any rows. sqlite3_changes counts the rows of the connection's most
// recently completed INSERT, UPDATE or DELETE.
Result<int> Statement::execute()
{
    for (;;) {
        Result<bool> r = step();
        if (!r)
            return r.error();
        if (!*r)
            break;
    }
    return sqlite3_changes(m_db);
}

int Statement::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

QString Statement::columnName(int i) const
{
    return m_stmt ? QString::fromUtf8(sqlite3_column_name(m_stmt, i)) : QString();
}

// The method is const but fills the mutable cache once. Later calls, and rows taken after a reset,
// reuse the same list.
void Statement::loadNames() const
{
    if (m_names)
        return;
    auto names = QSharedPointer<QStringList>::create();
    for (int i = 0; i < columnCount(); ++i)
        names->append(columnName(i));
    m_names = names;
}

int Statement::columnIndex(QStringView column) const
{
    loadNames();
    return findColumn(m_names.data(), column);
}

// sqlite3_column_bytes is called after sqlite3_column_text, so it gives the length of the UTF-8
// text. Integers always come back as qint64.
QVariant Statement::value(int i) const
{
    if (!m_stmt || i < 0 || i >= columnCount())
        return QVariant();
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(m_stmt, i));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, i);
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
        return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, i));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, i));
        return QByteArray(data, sqlite3_column_bytes(m_stmt, i));
    }
    default:
        return QVariant();
    }
}

// Each call copies the current values; the names pointer is shared, and loadNames makes sure it
// exists before the first row is built.
Row Statement::row() const
{
    loadNames();
    QList<QVariant> values;
    const int n = columnCount();
    values.reserve(n);
    for (int i = 0; i < n; ++i)
        values.append(value(i));
    return Row(m_names, std::move(values));
}

} // namespace db
