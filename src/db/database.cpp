#include "db/database.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <map>
#include <mutex>
#include <openssl/evp.h>
#include <sqlite3.h>

namespace db {

namespace {

std::atomic<int> g_openCount{0};

constexpr int kBusyTimeoutMs = 5000;

Error errorOf(sqlite3* handle, int rc)
{
    Error e;
    e.code = rc & 0xff;
    e.extendedCode = handle ? sqlite3_extended_errcode(handle) : rc;
    e.message = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(rc));
    return e;
}

Error notOpen()
{
    return Error{Error::NotOpen, 0, QStringLiteral("database not open")};
}

// Every handler opens its connection anew, and a keyed open spends tens of
// milliseconds deriving the file key from the password on purpose. The
// derived key of a file opened before is kept for the life of the process
// (the password itself is held anyway) and handed to the engine as a raw
// key, which skips the derivation.
constexpr int kSaltBytes = 16;
constexpr int kKdfIterations = 64000;  // the engine's default for these files
constexpr int kKeyBytes = 32;

std::mutex g_keyMutex;
std::map<QByteArray, QByteArray>& keyCache()
{
    static std::map<QByteArray, QByteArray> cache;
    return cache;
}

QByteArray readSalt(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray salt = f.read(kSaltBytes);
    return salt.size() == kSaltBytes ? salt : QByteArray();
}

QByteArray cacheKey(const QByteArray& salt, const QByteArray& password)
{
    return salt + QCryptographicHash::hash(password, QCryptographicHash::Sha256);
}

// The engine's raw key form: the derived key and the file's salt in hex.
QByteArray rawKeyText(const QByteArray& derived, const QByteArray& salt)
{
    return "x'" + derived.toHex() + salt.toHex() + "'";
}

QByteArray deriveKey(const QByteArray& password, const QByteArray& salt)
{
    QByteArray out(kKeyBytes, '\0');
    if (PKCS5_PBKDF2_HMAC_SHA1(password.constData(), int(password.size()),
                               reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                               kKdfIterations, kKeyBytes, reinterpret_cast<unsigned char*>(out.data()))
        != 1)
        return {};
    return out;
}

// Opens the handle and applies `key`; then reads the schema, which tells
// whether the key fits.
int openKeyed(const QString& path, int flags, const QByteArray& key, sqlite3** out)
{
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle, flags, nullptr);
    if (rc == SQLITE_OK && !key.isEmpty())
        rc = sqlite3_key(handle, key.constData(), int(key.size()));
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    *out = handle;
    return rc;
}

} // namespace

Database::Database() = default;

Database::~Database()
{
    close();
}

Status Database::open(const QString& path, const QString& key, OpenMode mode)
{
    close();
    if (path.isEmpty())
        return Error{SQLITE_CANTOPEN, SQLITE_CANTOPEN, QStringLiteral("no database file given")};
    if (mode == OpenMode::ExistingOnly && !QFileInfo(path).isFile())
        return Error{SQLITE_CANTOPEN, SQLITE_CANTOPEN, QStringLiteral("database file not found: %1").arg(path)};

    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
    if (mode == OpenMode::CreateIfMissing)
        flags |= SQLITE_OPEN_CREATE;

    const QByteArray password = key.toUtf8();
    const QByteArray salt = password.isEmpty() ? QByteArray() : readSalt(path);
    sqlite3* handle = nullptr;
    int rc = SQLITE_NOTADB;
    if (!salt.isEmpty()) {
        QByteArray raw;
        {
            std::lock_guard lock(g_keyMutex);
            auto it = keyCache().find(cacheKey(salt, password));
            if (it != keyCache().end())
                raw = it->second;
        }
        if (!raw.isEmpty()) {
            rc = openKeyed(path, flags, raw, &handle);
            if (rc != SQLITE_OK) {
                sqlite3_close(handle);
                handle = nullptr;
                std::lock_guard lock(g_keyMutex);
                keyCache().erase(cacheKey(salt, password));
            }
        }
    }
    if (!handle) {
        // A wrong key reads as "not a database"; nothing has been written.
        rc = openKeyed(path, flags, password, &handle);
        if (rc != SQLITE_OK) {
            Error e = errorOf(handle, rc);
            sqlite3_close(handle);
            return e;
        }
        if (!salt.isEmpty()) {
            const QByteArray derived = deriveKey(password, salt);
            if (!derived.isEmpty()) {
                std::lock_guard lock(g_keyMutex);
                keyCache()[cacheKey(salt, password)] = rawKeyText(derived, salt);
            }
        }
    }
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);
    // A shared folder needs the rollback journal: WAL's shared memory does
    // not work across machines.
    sqlite3_exec(handle, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    // Every page of a keyed file is decrypted on read; a larger cache than
    // the default 2 MB keeps the joins of the long lists from reading the
    // same pages again.
    sqlite3_exec(handle, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr);

    m_db = handle;
    m_path = path;
    ++g_openCount;
    return {};
}

void Database::close()
{
    if (!m_db)
        return;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_path.clear();
    --g_openCount;
}

int Database::openCount()
{
    return g_openCount.load();
}

Error Database::lastError() const
{
    if (!m_db)
        return notOpen();
    return errorOf(m_db, sqlite3_errcode(m_db));
}

Status Database::execScript(const QString& sql)
{
    if (!m_db)
        return notOpen();
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        Error e = errorOf(m_db, rc);
        if (message) {
            e.message = QString::fromUtf8(message);
            sqlite3_free(message);
        }
        return e;
    }
    return {};
}

Result<Statement> Database::prepare(const QString& sql)
{
    if (!m_db)
        return notOpen();
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        Error e = errorOf(m_db, rc);
        sqlite3_finalize(stmt);
        return e;
    }
    return Statement(m_db, stmt);
}

Result<int> Database::exec(const QString& sql, const QVariantList& params)
{
    Result<Statement> st = prepare(sql);
    if (!st)
        return st.error();
    Status bound = st->bindAll(params);
    if (!bound)
        return bound.error();
    return st->execute();
}

Result<QList<Row>> Database::query(const QString& sql, const QVariantList& params)
{
    Result<Statement> st = prepare(sql);
    if (!st)
        return st.error();
    Status bound = st->bindAll(params);
    if (!bound)
        return bound.error();
    QList<Row> rows;
    for (;;) {
        Result<bool> r = st->step();
        if (!r)
            return r.error();
        if (!*r)
            break;
        rows.append(st->row());
    }
    return rows;
}

Result<std::optional<Row>> Database::queryOne(const QString& sql, const QVariantList& params)
{
    Result<Statement> st = prepare(sql);
    if (!st)
        return st.error();
    Status bound = st->bindAll(params);
    if (!bound)
        return bound.error();
    Result<bool> r = st->step();
    if (!r)
        return r.error();
    if (!*r)
        return std::optional<Row>();
    return std::optional<Row>(st->row());
}

Result<QVariant> Database::scalar(const QString& sql, const QVariantList& params)
{
    Result<std::optional<Row>> r = queryOne(sql, params);
    if (!r)
        return r.error();
    if (!r->has_value())
        return QVariant();
    return (*r)->value(0);
}

qint64 Database::lastInsertId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

bool Database::tableExists(const QString& name)
{
    // Our own engine tables never count as the system's tables.
    if (name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
        return false;
    Result<QVariant> r = scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"),
                                {name});
    return r && r->toInt() > 0;
}

QStringList Database::columnNames(const QString& table)
{
    QStringList names;
    // This engine has no table-valued pragma functions, so the name goes in
    // as a quoted identifier.
    Result<QList<Row>> rows = query(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table)));
    if (!rows)
        return names;
    for (const Row& row : *rows)
        names.append(row.text(u"name"));
    return names;
}

QString quoteIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

Status Database::begin()
{
    return execScript(QStringLiteral("BEGIN IMMEDIATE"));
}

Status Database::commit()
{
    return execScript(QStringLiteral("COMMIT"));
}

Status Database::rollback()
{
    return execScript(QStringLiteral("ROLLBACK"));
}

bool Database::inTransaction() const
{
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

void Database::setBusyTimeout(int milliseconds)
{
    if (m_db)
        sqlite3_busy_timeout(m_db, milliseconds);
}

Transaction::Transaction(Database& db) : m_db(db)
{
    m_status = m_db.begin();
    m_active = m_status.ok();
}

Transaction::~Transaction()
{
    rollback();
}

Status Transaction::commit()
{
    if (!m_active)
        return m_status.ok() ? Status(Error{Error::NotOpen, 0, QStringLiteral("transaction already ended")}) : m_status;
    Status s = m_db.commit();
    if (s.ok())
        m_active = false;
    return s;
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    if (m_db.inTransaction())
        m_db.rollback();
}

} // namespace db
