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

// One row read from a query. Column names are matched without letter case,
// as the database itself matches them.
class Row {
public:
    Row() = default;
    Row(QSharedPointer<const QStringList> names, QList<QVariant> values);

    int size() const { return int(m_values.size()); }
    int indexOf(QStringView column) const;
    bool has(QStringView column) const { return indexOf(column) >= 0; }
    QString name(int i) const { return m_names ? m_names->value(i) : QString(); }

    QVariant value(int i) const { return m_values.value(i); }
    QVariant value(QStringView column) const;
    bool isNull(QStringView column) const { return value(column).isNull(); }
    // Text of the value; NULL reads as "".
    QString text(QStringView column) const;
    // Whole number; NULL or a non-number reads as `fallback`.
    qint64 toInt(QStringView column, qint64 fallback = 0) const;
    double toDouble(QStringView column, double fallback = 0) const;
    // Jet yes/no: any stored value other than 0 is true.
    bool toBool(QStringView column) const;
    const QList<QVariant>& values() const { return m_values; }

private:
    QSharedPointer<const QStringList> m_names;
    QList<QVariant> m_values;
};

class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, sqlite3_stmt* stmt);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool isValid() const { return m_stmt != nullptr; }

    // Parameters are numbered from 1, as SQLite numbers them.
    Status bind(int index, const QVariant& value);
    Status bindAll(const QVariantList& values);
    Status reset();

    // True while a row is available; false when done.
    Result<bool> step();
    // Runs to the end; the rows changed.
    Result<int> execute();

    int columnCount() const;
    QString columnName(int i) const;
    int columnIndex(QStringView column) const;
    QVariant value(int i) const;
    QVariant value(QStringView column) const;
    QString text(QStringView column) const;
    qint64 toInt(QStringView column, qint64 fallback = 0) const;
    double toDouble(QStringView column, double fallback = 0) const;
    Row row() const;

private:
    Error error() const;
    void loadNames() const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    mutable QSharedPointer<QStringList> m_names;
};

} // namespace db
