#pragma once
// A connection to one database file: SQLCipher keyed with the database
// password, in place of the Jet engine of the older office system.
#include "db/result.h"
#include "db/statement.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

struct sqlite3;

namespace db {

class Database {
public:
    enum class OpenMode {
        ExistingOnly,     // a missing file is an error, never created
        CreateIfMissing,  // for writing a fresh data set
    };

    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens the file keyed with `key` (empty: an unkeyed file) and checks that
    // the key fits by reading the schema. A wrong or missing key closes the
    // handle again and reports the failure; the file is not written.
    Status open(const QString& path, const QString& key, OpenMode mode = OpenMode::ExistingOnly);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }

    // Runs one or more statements without parameters (DDL, pragmas).
    Status execScript(const QString& sql);
    // Runs one statement with bound parameters; returns the rows changed.
    Result<int> exec(const QString& sql, const QVariantList& params = {});
    Result<Statement> prepare(const QString& sql);
    Result<QList<Row>> query(const QString& sql, const QVariantList& params = {});
    // The first row, or no row.
    Result<std::optional<Row>> queryOne(const QString& sql, const QVariantList& params = {});
    // The first column of the first row; an empty QVariant when there is none.
    Result<QVariant> scalar(const QString& sql, const QVariantList& params = {});

    qint64 lastInsertId() const;
    bool tableExists(const QString& name);
    QStringList columnNames(const QString& table);

    // Transactions. BEGIN IMMEDIATE takes the write lock at once, so two
    // workstations on one shared file take turns instead of failing midway.
    Status begin();
    Status commit();
    Status rollback();
    bool inTransaction() const;

    void setBusyTimeout(int milliseconds);
    sqlite3* handle() const { return m_db; }

    // Connections open right now in this process (for tests and diagnostics).
    static int openCount();

    Error lastError() const;

private:
    sqlite3* m_db = nullptr;
    QString m_path;
};

// Rolls back unless committed, so an early return leaves nothing behind.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool ok() const { return m_status.ok(); }
    const Status& status() const { return m_status; }
    Status commit();
    void rollback();

private:
    Database& m_db;
    Status m_status;
    bool m_active = false;
};

// A table or column name as an SQL identifier, safe whatever it holds.
QString quoteIdentifier(const QString& name);

using DatabasePtr = std::shared_ptr<Database>;

} // namespace db
