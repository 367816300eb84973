#pragma once
// A connection to one database file: SQLCipher keyed with the database
// password, in place of the Jet engine of the older office system.
#include "db/filelocks.h"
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
        ExistingOnly,     // a missing or empty file is an error, never created
        CreateIfMissing,  // for writing a fresh data set
    };
    enum class Sharing {
        // A data set that the office works on: the connection holds the
        // data set's use lock (db/filelocks.h) for as long as it is open,
        // and waits while a compaction or a restore puts a new file there.
        Shared,
        // A file that no other program works on: a copy being made or
        // checked, a temporary file, an outside file read for an import.
        Private,
    };

    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens the file keyed with `key` (empty: an unkeyed file) and checks that
    // the key fits by reading the schema. A wrong or missing key closes the
    // handle again and reports the failure; the file is not written. The busy
    // timeout holds from the first read on, so a file another station is
    // writing is waited for, and a file still locked after it is reported
    // as busy (isBusy), never as a wrong key.
    //
    // New keyed files get 4 KB encrypted pages; older files are read with
    // their own page size (4 KB or the 1 KB of earlier files).
    //
    // An existing file of 0 bytes is no database: it is refused (EmptyFile),
    // never taken for a new one.
    Status open(const QString& path, const QString& key, OpenMode mode = OpenMode::ExistingOnly,
                Sharing sharing = Sharing::Shared);
    // Opens the data set whose use lock the caller holds exclusively (a
    // compaction or a restore at work on it).
    Status open(const QString& path, const QString& key, const UseLock& heldExclusively);
    // A connection left as open() gives it (no transaction, statement,
    // attached file or changed setting) is kept idle, holding no lock (its
    // use lock too is let go), and the next open of the same file with the
    // same key takes it up instead of keying the file anew; it reads what
    // other stations wrote meanwhile as a new connection would.
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }

    // Runs one or more statements without parameters (DDL, pragmas).
    Status execScript(const QString& sql);
    // Runs one statement with bound parameters; returns the rows changed.
    Result<int> exec(const QString& sql, const QVariantList& params = {});
    // Prepares one statement for the caller to bind and run.
    Result<Statement> prepare(const QString& sql);
    // Prepares one statement and binds `params` to it (as many as it takes).
    Result<Statement> prepare(const QString& sql, const QVariantList& params);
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
    // The encrypted page size of a keyed file (0 for an unkeyed one).
    int cipherPageSize() const { return m_pageSize; }

    // The page size new keyed files and compacted copies are written with.
    static constexpr int kNewPageSize = 4096;
    // The page size of files written by earlier versions.
    static constexpr int kOldPageSize = 1024;
    // How long an open or a write waits for another station's lock.
    static constexpr int kBusyTimeoutMs = 5000;
    // The wait of the opens from now on (tests shorten it); 0 puts back
    // kBusyTimeoutMs.
    static void setOpenBusyTimeout(int milliseconds);
    static int openBusyTimeout();

    // Key derivations from a password spent by this process, ours and the
    // engine's (a keyed open of a file already opened once spends none).
    static int keyDerivationCount();

    // Connections open right now in this process (for tests and diagnostics).
    static int openCount();
    // Closes the connections kept idle for the next open (see close()); the
    // next open of any file is a fresh one.
    static void closeIdleConnections();

    Error lastError() const;

private:
    Status openFile(const QString& path, const QString& key, OpenMode mode);

    sqlite3* m_db = nullptr;
    UseLock m_useLock;
    QString m_path;
    int m_pageSize = 0;
    // What a connection kept idle is matched by: the key it was opened with
    // and the file (device and inode) that stood at the path then.
    QByteArray m_password;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    bool m_keepable = false;
};

// True when the error says the file was locked by another connection past
// the busy timeout.
bool isBusy(const Error& error);
// True when the error says the file is no database for this key: a wrong
// password, or a damaged, empty or foreign file.
bool isNotADatabase(const Error& error);
// True when the file was refused for having no bytes at all.
bool isEmptyFile(const Error& error);

// Whether `password` is the key of the keyed file `path`, told by the
// authentication codes of its pages after the first: a file whose first
// page fails with the right password is damaged there, not keyed otherwise.
enum class KeyFit { Fits, DoesNotFit, Unknown };
KeyFit keyFitsPages(const QString& path, const QString& password);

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
