#include "db/database.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <vector>

namespace db {

namespace {

std::atomic<int> g_openCount{0};
std::atomic<int> g_derivations{0};
std::atomic<int> g_busyTimeout{Database::kBusyTimeoutMs};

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

// The text of a one-value pragma, or an empty text.
QByteArray pragmaValue(sqlite3* handle, const char* sql)
{
    QByteArray value;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return value;
}

// Every handler opens its connection anew, and a keyed open spends tens of
// milliseconds deriving the file key from the password on purpose. So the
// key is derived here, once per file and password, with the engine's own
// settings, and handed to the engine as a raw key together with the file's
// salt; the derived key of a file opened before is kept for the life of
// the process (the password itself is held anyway).
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;

struct Derivation {
    const EVP_MD* digest = nullptr;  // null: the engine's settings are not known to us
    int iterations = 0;
    const EVP_MD* pageCode = nullptr;  // the digest of the pages' authentication codes
};

// The key derivation the linked engine uses for files it writes: its
// default iteration count, and the digest of its version (SHA-1 for the
// 3.x files, or what a later engine names).
Derivation engineDerivation()
{
    static const Derivation d = [] {
        Derivation out;
        sqlite3* mem = nullptr;
        if (sqlite3_open(":memory:", &mem) != SQLITE_OK) {
            sqlite3_close(mem);
            return out;
        }
        auto pragma = [mem](const char* sql) { return pragmaValue(mem, sql); };
        const QByteArray version = pragma("PRAGMA cipher_version");
        const QByteArray algorithm = pragma("PRAGMA cipher_default_kdf_algorithm");
        const QByteArray pageCode = pragma("PRAGMA cipher_default_hmac_algorithm");
        out.iterations = pragma("PRAGMA cipher_default_kdf_iter").toInt();
        const auto digestNamed = [](const QByteArray& name) -> const EVP_MD* {
            if (name.endsWith("_SHA1"))
                return EVP_sha1();
            if (name.endsWith("_SHA256"))
                return EVP_sha256();
            if (name.endsWith("_SHA512"))
                return EVP_sha512();
            return nullptr;
        };
        if (algorithm.isEmpty() && version.startsWith("3."))
            out.digest = EVP_sha1();
        else
            out.digest = digestNamed(algorithm);
        if (pageCode.isEmpty() && version.startsWith("3."))
            out.pageCode = EVP_sha1();
        else
            out.pageCode = digestNamed(pageCode);
        if (out.iterations <= 0)
            out.digest = nullptr;
        sqlite3_close(mem);
        return out;
    }();
    return d;
}

// Whether keys derived here have been seen to open a file: until then a
// raw key that fails may still mean that the engine derives differently.
enum class DerivationTrust { Unknown, Proven, Refused };

struct CachedKey {
    QByteArray raw;  // the engine's raw key text
    int pageSize = 0;
};

std::mutex g_keyMutex;
DerivationTrust g_trust = DerivationTrust::Unknown;

std::map<QByteArray, CachedKey>& keyCache()
{
    static std::map<QByteArray, CachedKey> cache;
    return cache;
}

std::optional<CachedKey> cachedKey(const QByteArray& id)
{
    std::lock_guard lock(g_keyMutex);
    auto it = keyCache().find(id);
    if (it == keyCache().end())
        return std::nullopt;
    return it->second;
}

void forgetKey(const QByteArray& id)
{
    std::lock_guard lock(g_keyMutex);
    keyCache().erase(id);
}

void rememberKey(const QByteArray& id, CachedKey key)
{
    std::lock_guard lock(g_keyMutex);
    keyCache()[id] = std::move(key);
}

DerivationTrust trust()
{
    std::lock_guard lock(g_keyMutex);
    return g_trust;
}

void setTrust(DerivationTrust t)
{
    std::lock_guard lock(g_keyMutex);
    g_trust = t;
}

// A data set's bytes read through a handle of the engine's own. The locks
// that the engine holds on a file belong to the whole process, and closing
// any other descriptor of that file ends them all: a header read with a
// plain descriptor while another connection of this program is inside a
// transaction would let a second station write into that transaction. The
// engine's handle shares the open file with its other connections and
// closes its descriptor only when no lock of the program needs it.
class EngineFile {
public:
    explicit EngineFile(const QString& path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return;
        if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &m_file) != SQLITE_OK || !m_file
            || !m_file->pMethods)
            m_file = nullptr;
    }
    ~EngineFile() { sqlite3_close_v2(m_db); }
    EngineFile(const EngineFile&) = delete;
    EngineFile& operator=(const EngineFile&) = delete;

    bool isOpen() const { return m_file != nullptr; }

    qint64 size() const
    {
        sqlite3_int64 size = 0;
        if (!m_file || m_file->pMethods->xFileSize(m_file, &size) != SQLITE_OK)
            return -1;
        return size;
    }

    // `amount` bytes from `offset`, or fewer where the file ends there.
    QByteArray read(qint64 offset, int amount) const
    {
        const qint64 available = std::min<qint64>(amount, size() - offset);
        if (!m_file || available <= 0)
            return {};
        QByteArray bytes(qsizetype(available), Qt::Uninitialized);
        if (m_file->pMethods->xRead(m_file, bytes.data(), int(available), offset) != SQLITE_OK)
            return {};
        return bytes;
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_file* m_file = nullptr;
};

QByteArray readSalt(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return {};
    const QByteArray salt = EngineFile(path).read(0, kSaltBytes);
    // An unkeyed file starts with the engine's plain header, never a salt.
    if (salt.size() != kSaltBytes || salt.startsWith("SQLite format 3"))
        return {};
    return salt;
}

QByteArray cacheId(const QByteArray& salt, const QByteArray& password)
{
    return salt + QCryptographicHash::hash(password, QCryptographicHash::Sha256);
}

// The engine's raw key form: the derived key and the file's salt in hex.
QByteArray rawKeyText(const QByteArray& derived, const QByteArray& salt)
{
    return "x'" + derived.toHex() + salt.toHex() + "'";
}

QByteArray deriveKey(const Derivation& d, const QByteArray& password, const QByteArray& salt)
{
    QByteArray out(kKeyBytes, '\0');
    ++g_derivations;
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()), d.iterations,
                          d.digest, kKeyBytes, reinterpret_cast<unsigned char*>(out.data()))
        != 1)
        return {};
    return out;
}

// Waiting for another station's lock. The engine's own wait sleeps longer
// and longer (up to 100 ms) between its tries, and a station that saves one
// order after another frees the file only for a moment between two saves:
// the moment is missed again and again. Trying every millisecond catches
// it; the wait still ends after `milliseconds`.
int busyWait(void* milliseconds, int tries)
{
    thread_local std::chrono::steady_clock::time_point since;
    const auto now = std::chrono::steady_clock::now();
    if (tries == 0)
        since = now;
    const auto limit = std::chrono::milliseconds(reinterpret_cast<std::intptr_t>(milliseconds));
    if (now - since >= limit)
        return 0;
    sqlite3_sleep(1);
    return 1;
}

int setBusyWait(sqlite3* handle, int milliseconds)
{
    if (milliseconds <= 0)
        return sqlite3_busy_handler(handle, nullptr, nullptr);
    return sqlite3_busy_handler(handle, &busyWait, reinterpret_cast<void*>(std::intptr_t(milliseconds)));
}

// One attempt at a handle: opened with the busy timeout set before
// anything is read, keyed (a passphrase or a raw key) at a page size, then
// checked by reading the schema. On failure the handle is closed again.
struct Attempt {
    sqlite3* handle = nullptr;
    int rc = SQLITE_OK;
    Error error;
};

Attempt attempt(const QString& path, int flags, const QByteArray& key, int pageSize)
{
    Attempt a;
    a.rc = sqlite3_open_v2(path.toUtf8().constData(), &a.handle, flags, nullptr);
    if (a.rc == SQLITE_OK)
        a.rc = setBusyWait(a.handle, g_busyTimeout.load());
    if (a.rc == SQLITE_OK && !key.isEmpty()) {
        if (!key.startsWith("x'"))
            ++g_derivations;  // the engine derives from a passphrase
        a.rc = sqlite3_key(a.handle, key.constData(), int(key.size()));
        if (a.rc == SQLITE_OK) {
            const QByteArray pragma = "PRAGMA cipher_page_size = " + QByteArray::number(pageSize);
            a.rc = sqlite3_exec(a.handle, pragma.constData(), nullptr, nullptr, nullptr);
        }
    }
    if (a.rc == SQLITE_OK)
        a.rc = sqlite3_exec(a.handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (a.rc != SQLITE_OK) {
        a.error = errorOf(a.handle, a.rc);
        sqlite3_close(a.handle);
        a.handle = nullptr;
    }
    return a;
}

bool wrongKey(const Attempt& a)
{
    return (a.rc & 0xff) == SQLITE_NOTADB;
}

constexpr int kPageSizes[] = {Database::kNewPageSize, Database::kOldPageSize};

// Opens an existing keyed file: the cached raw key, else a key derived here
// once and tried at both page sizes, else (while keys derived here are not
// yet known to fit the engine) the engine's own derivation.
Attempt openKeyedFile(const QString& path, int flags, const QByteArray& password, const QByteArray& salt,
                      int* pageSize)
{
    const QByteArray id = cacheId(salt, password);
    if (const std::optional<CachedKey> cached = cachedKey(id)) {
        Attempt a = attempt(path, flags, cached->raw, cached->pageSize);
        if (a.handle || !wrongKey(a)) {
            *pageSize = cached->pageSize;
            return a;
        }
        forgetKey(id);  // another file now stands at this path
    }
    Attempt last;
    const Derivation d = engineDerivation();
    if (d.digest && trust() != DerivationTrust::Refused) {
        const QByteArray derived = deriveKey(d, password, salt);
        if (!derived.isEmpty()) {
            const QByteArray raw = rawKeyText(derived, salt);
            for (const int size : kPageSizes) {
                last = attempt(path, flags, raw, size);
                if (last.handle) {
                    rememberKey(id, CachedKey{raw, size});
                    setTrust(DerivationTrust::Proven);
                    *pageSize = size;
                    return last;
                }
                if (!wrongKey(last))
                    return last;  // busy, unreadable: the key is not to blame
            }
            if (trust() == DerivationTrust::Proven)
                return last;  // the password does not fit this file
        }
    }
    for (const int size : kPageSizes) {
        last = attempt(path, flags, password, size);
        if (last.handle) {
            // The engine opened what a key derived here did not: its settings
            // differ from what we read, so the cache stays off.
            if (trust() == DerivationTrust::Unknown && d.digest)
                setTrust(DerivationTrust::Refused);
            *pageSize = size;
            return last;
        }
        if (!wrongKey(last))
            return last;
    }
    return last;
}

// Sets a connection-wide pragma and checks that the engine took it.
Status applyPragma(sqlite3* handle, const char* sql)
{
    const int rc = sqlite3_exec(handle, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return errorOf(handle, rc);
    return {};
}

// ---- Connections kept for the next open -------------------------------------
//
// Every handler opens its connection anew and closes it when it is done, a
// ring four times before the card shows. Opening a keyed file costs a
// millisecond or two (the file keyed, its schema read and parsed); a
// connection closed clean is therefore kept, idle, and handed to the next
// open of the same file with the same key. An idle connection holds no
// lock and no statement, and is checked when it is handed out as a new
// connection is: everything it reads after that comes from the file as it
// is then (the engine reads the file anew once another station has written
// to it), so another station's committed work is never hidden.
// A file replaced on disk (a restore, a compaction) is a new file and gets
// a fresh connection.

struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool valid = false;
    bool operator==(const FileId& o) const { return valid && o.valid && device == o.device && inode == o.inode; }
};

// When and how far a file was last written.
struct FileStamp {
    qint64 size = -1;
    qint64 modified = -1;  // nanoseconds
    bool operator==(const FileStamp& o) const = default;
};

FileId fileIdOf(const QString& path, FileStamp* stamp = nullptr)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    if (stamp)
        *stamp = {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    return {st.st_dev, st.st_ino, true};
}

struct IdleConnection {
    sqlite3* handle = nullptr;
    QString path;
    QByteArray password;
    int pageSize = 0;
    FileId file;
    FileStamp written;  // the file's stamp when the connection went idle
};

// A few: the most connections one action holds at once.
constexpr size_t kMaxIdle = 4;

std::mutex g_idleMutex;

// Never destroyed: the engine's and the cipher's own clean-up at exit may
// run first, and an idle connection holds nothing that needs closing.
std::vector<IdleConnection>& idleConnections()
{
    static auto* idle = new std::vector<IdleConnection>;
    return *idle;
}

// The settings a handler could change on its connection, as one text.
QByteArray settingsOf(sqlite3* handle)
{
    QByteArray out;
    for (const char* pragma : {"PRAGMA query_only", "PRAGMA foreign_keys", "PRAGMA synchronous", "PRAGMA locking_mode",
                               "PRAGMA journal_mode", "PRAGMA cache_size", "PRAGMA temp_store", "PRAGMA cell_size_check",
                               "PRAGMA recursive_triggers", "PRAGMA secure_delete"})
        out += pragmaValue(handle, pragma) + '|';
    return out;
}

// The settings of a connection as open() leaves it, read from the first one.
std::optional<QByteArray> g_freshSettings;

void noteFreshSettings(sqlite3* handle)
{
    std::lock_guard lock(g_idleMutex);
    if (!g_freshSettings)
        g_freshSettings = settingsOf(handle);
}

// Whether a connection being closed is as a fresh open leaves one: no
// transaction, no statement left, no other file attached, no temporary
// table, and the settings open() gives. Anything else is closed for good.
bool closesClean(sqlite3* handle)
{
    if (!sqlite3_get_autocommit(handle) || sqlite3_next_stmt(handle, nullptr))
        return false;
    if (pragmaValue(handle, "SELECT count(*) FROM sqlite_temp_master") != "0")
        return false;
    bool onlyMain = true;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(handle, "PRAGMA database_list", -1, &st, nullptr) != SQLITE_OK)
        onlyMain = false;
    while (onlyMain && sqlite3_step(st) == SQLITE_ROW) {
        const QByteArray name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        onlyMain = name == "main" || name == "temp";
    }
    sqlite3_finalize(st);
    if (!onlyMain)
        return false;
    std::lock_guard lock(g_idleMutex);
    return g_freshSettings && settingsOf(handle) == *g_freshSettings;
}

// The pages an idle connection may keep. A connection checks at the start
// of every read whether another station has written since (the file's
// change counter), and reads the file anew if so; kept pages only spare
// decrypting the same pages again. A long list's pages are let go, and so
// are all of them when the file was written in any other way meanwhile
// (see takeIdle).
constexpr int kIdleCacheBytes = 2 << 20;

// Keeps a clean connection for the next open; the oldest idle one is closed
// when there are enough.
void keepIdle(IdleConnection idle)
{
    fileIdOf(idle.path, &idle.written);
    int cached = 0;
    int highest = 0;
    if (sqlite3_db_status(idle.handle, SQLITE_DBSTATUS_CACHE_USED, &cached, &highest, 0) != SQLITE_OK
        || cached > kIdleCacheBytes)
        sqlite3_db_release_memory(idle.handle);
    sqlite3* evicted = nullptr;
    {
        std::lock_guard lock(g_idleMutex);
        auto& all = idleConnections();
        if (all.size() >= kMaxIdle) {
            evicted = all.front().handle;
            all.erase(all.begin());
        }
        all.push_back(std::move(idle));
    }
    if (evicted)
        sqlite3_close_v2(evicted);
}

// An idle connection to the file now at `path`, opened with `password`,
// checked as open() checks a new one: its schema read with the busy
// timeout of now. None when there is none or it fails the check (it is
// closed then, and a fresh open tells why).
std::optional<IdleConnection> takeIdle(const QString& path, const QByteArray& password)
{
    std::optional<IdleConnection> found;
    {
        std::lock_guard lock(g_idleMutex);
        auto& all = idleConnections();
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if (it->path == path && it->password == password) {
                found = std::move(*it);
                all.erase(std::next(it).base());
                break;
            }
        }
    }
    if (!found)
        return std::nullopt;
    FileStamp now;
    const bool sameFile = fileIdOf(path, &now) == found->file;
    // Written since, by another station or by anything else (a copy cut
    // short): every page is read from the file again, as a new connection
    // would read it.
    if (now != found->written)
        sqlite3_db_release_memory(found->handle);
    if (!sameFile || setBusyWait(found->handle, g_busyTimeout.load()) != SQLITE_OK
        || sqlite3_exec(found->handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(found->handle);
        return std::nullopt;
    }
    return found;
}

} // namespace

bool isBusy(const Error& error)
{
    return (error.code & 0xff) == SQLITE_BUSY || (error.code & 0xff) == SQLITE_LOCKED;
}

bool isNotADatabase(const Error& error)
{
    return (error.code & 0xff) == SQLITE_NOTADB || (error.code & 0xff) == SQLITE_CORRUPT
           || error.code == Error::EmptyFile;
}

bool isEmptyFile(const Error& error)
{
    return error.code == Error::EmptyFile;
}

KeyFit keyFitsPages(const QString& path, const QString& password)
{
    const QByteArray secret = password.toUtf8();
    const QByteArray salt = readSalt(path);
    const Derivation d = engineDerivation();
    if (secret.isEmpty() || salt.isEmpty() || !d.digest || !d.pageCode)
        return KeyFit::Unknown;
    const EngineFile file(path);
    if (!file.isOpen())
        return KeyFit::Unknown;
    const QByteArray key = deriveKey(d, secret, salt);
    if (key.isEmpty())
        return KeyFit::Unknown;
    // The engine keys the codes with a key derived from the page key and
    // the salt with every byte xor 0x3a, in two rounds.
    QByteArray codeSalt = salt;
    for (char& c : codeSalt)
        c = char(c ^ 0x3a);
    QByteArray codeKey(kKeyBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(key.constData(), int(key.size()), reinterpret_cast<const unsigned char*>(codeSalt.constData()),
                          int(codeSalt.size()), 2, d.digest, kKeyBytes, reinterpret_cast<unsigned char*>(codeKey.data()))
        != 1)
        return KeyFit::Unknown;
    // Each page ends in its IV (16 bytes) and its code, rounded up to the
    // cipher's block; the code covers the page up to the end of its IV,
    // then the page number (4 bytes, least significant first).
    constexpr int kIvBytes = 16;
    const int codeBytes = EVP_MD_size(d.pageCode);
    const int reserve = (kIvBytes + codeBytes + 15) / 16 * 16;
    constexpr qint64 kPagesTried = 8;
    bool tried = false;
    for (const int pageSize : kPageSizes) {
        const qint64 pages = file.size() / pageSize;
        for (qint64 number = 2; number <= std::min(pages, kPagesTried + 1); ++number) {
            const QByteArray page = file.read((number - 1) * pageSize, pageSize);
            if (page.size() != pageSize)
                break;
            tried = true;
            const int covered = pageSize - reserve + kIvBytes;
            QByteArray message = page.left(covered);
            for (int shift = 0; shift < 32; shift += 8)
                message.append(char((number >> shift) & 0xff));
            unsigned char code[EVP_MAX_MD_SIZE];
            unsigned int length = 0;
            if (HMAC(d.pageCode, codeKey.constData(), int(codeKey.size()),
                     reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()), code, &length)
                && int(length) == codeBytes && std::memcmp(code, page.constData() + covered, length) == 0)
                return KeyFit::Fits;
        }
    }
    return tried ? KeyFit::DoesNotFit : KeyFit::Unknown;
}

void Database::setOpenBusyTimeout(int milliseconds)
{
    g_busyTimeout = milliseconds > 0 ? milliseconds : kBusyTimeoutMs;
}

int Database::openBusyTimeout()
{
    return g_busyTimeout.load();
}

int Database::keyDerivationCount()
{
    return g_derivations.load();
}

Database::Database() = default;

Database::~Database()
{
    close();
}

Status Database::open(const QString& path, const QString& key, OpenMode mode, Sharing sharing)
{
    close();
    if (path.isEmpty())
        return Error{SQLITE_CANTOPEN, SQLITE_CANTOPEN, QStringLiteral("no database file given")};
    if (mode == OpenMode::ExistingOnly && !QFileInfo(path).isFile())
        return Error{SQLITE_CANTOPEN, SQLITE_CANTOPEN, QStringLiteral("database file not found: %1").arg(path)};
    // The lock comes first: what is opened then is the file in place once
    // a compaction or a restore running now has ended.
    UseLock use;
    if (sharing == Sharing::Shared) {
        if (Status s = use.acquire(path, UseLock::Kind::Shared, g_busyTimeout.load()); !s)
            return s;
    }
    Status s = openFile(path, key, mode);
    if (s)
        m_useLock = std::move(use);
    return s;
}

Status Database::open(const QString& path, const QString& key, const UseLock& heldExclusively)
{
    close();
    if (!heldExclusively.holdsExclusive(path))
        return Error{Error::NotOpen, 0, QStringLiteral("the data set is not held: %1").arg(path)};
    return openFile(path, key, OpenMode::ExistingOnly);
}

Status Database::openFile(const QString& path, const QString& key, OpenMode mode)
{
    const QFileInfo file(path);
    if (mode == OpenMode::ExistingOnly && !file.isFile())
        return Error{SQLITE_CANTOPEN, SQLITE_CANTOPEN, QStringLiteral("database file not found: %1").arg(path)};
    // The engine takes an empty file for an empty database and would write
    // a new one into it: a work set emptied by a failed copy must not turn
    // into a data set without tables.
    if (mode == OpenMode::ExistingOnly && file.size() == 0)
        return Error{Error::EmptyFile, 0, QStringLiteral("文件是空的（0 字节），不是数据库")};

    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
    if (mode == OpenMode::CreateIfMissing)
        flags |= SQLITE_OPEN_CREATE;

    const QByteArray password = key.toUtf8();
    if (std::optional<IdleConnection> idle = takeIdle(path, password)) {
        m_db = idle->handle;
        m_path = path;
        m_pageSize = idle->pageSize;
        m_password = password;
        m_device = quint64(idle->file.device);
        m_inode = quint64(idle->file.inode);
        m_keepable = true;
        ++g_openCount;
        return {};
    }
    // The file that stands at the path before and after the open is the one
    // the connection reads; one replaced meanwhile is never kept idle.
    const FileId before = fileIdOf(path);
    Attempt a;
    int pageSize = 0;
    if (password.isEmpty()) {
        a = attempt(path, flags, {}, 0);
    } else if (const QByteArray salt = readSalt(path); !salt.isEmpty()) {
        a = openKeyedFile(path, flags, password, salt, &pageSize);
    } else if (file.exists() && file.size() > 0) {
        // Too short for a salt, or an unkeyed file: no key fits it.
        a = attempt(path, flags, password, kNewPageSize);
        pageSize = kNewPageSize;
    } else {
        // A new file: the engine draws its salt and derives the key itself.
        a = attempt(path, flags, password, kNewPageSize);
        pageSize = kNewPageSize;
    }
    if (!a.handle)
        return a.error;

    // A shared folder needs the rollback journal: WAL's shared memory does
    // not work across machines. Every page of a keyed file is decrypted on
    // read; a larger cache than the default 2 MB keeps the joins of the long
    // lists from reading the same pages again.
    Status s = applyPragma(a.handle, "PRAGMA journal_mode=DELETE");
    if (s)
        s = applyPragma(a.handle, "PRAGMA cache_size=-32768");
    if (!s) {
        sqlite3_close(a.handle);
        return s;
    }

    noteFreshSettings(a.handle);
    m_db = a.handle;
    m_path = path;
    m_pageSize = password.isEmpty() ? 0 : pageSize;
    const FileId after = fileIdOf(path);
    m_keepable = before == after;
    m_password = password;
    m_device = quint64(after.device);
    m_inode = quint64(after.inode);
    ++g_openCount;
    return {};
}

void Database::close()
{
    if (!m_db)
        return;
    // An idle connection holds no lock of the engine's, and no use lock
    // either: a compaction or a restore may replace the file meanwhile, and
    // the next open, which takes the use lock first, then finds another
    // file and keys it afresh.
    if (m_keepable && closesClean(m_db))
        keepIdle({m_db, m_path, m_password, m_pageSize, FileId{dev_t(m_device), ino_t(m_inode), true}, {}});
    else
        sqlite3_close_v2(m_db);
    m_useLock.release();
    m_db = nullptr;
    m_path.clear();
    m_pageSize = 0;
    m_password.clear();
    m_keepable = false;
    --g_openCount;
}

void Database::closeIdleConnections()
{
    std::vector<IdleConnection> idle;
    {
        std::lock_guard lock(g_idleMutex);
        idle.swap(idleConnections());
    }
    for (const IdleConnection& c : idle)
        sqlite3_close_v2(c.handle);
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

Result<Statement> Database::prepare(const QString& sql, const QVariantList& params)
{
    Result<Statement> st = prepare(sql);
    if (!st)
        return st;
    if (Status bound = st->bindAll(params); !bound)
        return bound.error();
    return st;
}

Result<int> Database::exec(const QString& sql, const QVariantList& params)
{
    Result<Statement> st = prepare(sql, params);
    if (!st)
        return st.error();
    return st->execute();
}

Result<QList<Row>> Database::query(const QString& sql, const QVariantList& params)
{
    Result<Statement> st = prepare(sql, params);
    if (!st)
        return st.error();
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
    Result<Statement> st = prepare(sql, params);
    if (!st)
        return st.error();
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
        setBusyWait(m_db, milliseconds);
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
    // Should the rollback itself fail, the engine rolls the transaction back
    // when the connection closes; nothing of it is committed either way.
    if (m_db.inTransaction())
        (void)m_db.rollback();
}

} // namespace db
