#pragma once
// Prepared statements with bound parameters, and rows read by column name.
#include "db/result.h"

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// Converts a value for binding: dates and times become the 19-character
// text every date column holds, yes/no true becomes -1 as Jet stores it.
QVariant toStorage(const QVariant& value);

// Whether a value is a whole number or another number, as the data layer
// binds and converts them.
bool isWholeNumberType(const QVariant& value);
bool isRealNumberType(const QVariant& value);

// Binds one value to parameter `index` (from 1) the one way every
// statement of the data layer binds: no value as NULL, whole numbers as
// integers, other numbers as reals, bytes as a blob, anything else as text.
// Returns the engine's result code.
int bindValue(sqlite3_stmt* stmt, int index, const QVariant& value);
// Binds every value in order; the count must match the statement's.
Status bindValues(sqlite3* db, sqlite3_stmt* stmt, const QVariantList& values);

// The readings of a value that rows and statements share.
QString textOf(const QVariant& value);  // NULL reads as ""
qint64 intOf(const QVariant& value, qint64 fallback);
double doubleOf(const QVariant& value, double fallback);

// Reads a value by column name (matched without letter case) in the forms
// the handlers want; `Source` provides value(QStringView).
template <class Source>
class NamedValues {
public:
    // Text of the value; NULL reads as "".
    QString text(QStringView column) const { return textOf(source().value(column)); }
    // Whole number; NULL or a non-number reads as `fallback`.
    qint64 toInt(QStringView column, qint64 fallback = 0) const { return intOf(source().value(column), fallback); }
    double toDouble(QStringView column, double fallback = 0) const
    {
        return doubleOf(source().value(column), fallback);
    }
    // Jet yes/no: any stored value other than 0 is true.
    bool toBool(QStringView column) const { return toInt(column, 0) != 0; }
    bool isNull(QStringView column) const { return source().value(column).isNull(); }

private:
    const Source& source() const { return static_cast<const Source&>(*this); }
};

// The position of `column` among `names`, without letter case; -1 when absent.
int findColumn(const QStringList* names, QStringView column);

// One row read from a query. Column names are matched without letter case,
// as the database itself matches them.
class Row : public NamedValues<Row> {
public:
    Row() = default;
    Row(QSharedPointer<const QStringList> names, QList<QVariant> values);

    int size() const { return int(m_values.size()); }
    int indexOf(QStringView column) const { return findColumn(m_names.data(), column); }
    bool has(QStringView column) const { return indexOf(column) >= 0; }
    QString name(int i) const { return m_names ? m_names->value(i) : QString(); }

    QVariant value(int i) const { return m_values.value(i); }
    QVariant value(QStringView column) const;
    const QList<QVariant>& values() const { return m_values; }

private:
    QSharedPointer<const QStringList> m_names;
    QList<QVariant> m_values;
};

class Statement : public NamedValues<Statement> {
public:
    Statement() = default;
    Statement(sqlite3* db, sqlite3_stmt* stmt);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool isValid() const { return m_stmt != nullptr; }
    // Hands the engine's statement to the caller, who finalizes it.
    sqlite3_stmt* release();

    // Parameters are numbered from 1, as SQLite numbers them.
    Status bind(int index, const QVariant& value);
    Status bindAll(const QVariantList& values);
    // Back to before the first step, bindings cleared, for the next run.
    void reset();

    // True while a row is available; false when done.
    Result<bool> step();
    // Runs to the end; the rows changed.
    Result<int> execute();

    int columnCount() const;
    QString columnName(int i) const;
    int columnIndex(QStringView column) const;
    QVariant value(int i) const;
    QVariant value(QStringView column) const { return value(columnIndex(column)); }
    Row row() const;

private:
    Error error() const;
    void loadNames() const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    mutable QSharedPointer<QStringList> m_names;
};

} // namespace db
