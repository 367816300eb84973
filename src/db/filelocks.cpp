#include "db/filelocks.h"

#include "db/compact.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QByteArray nameOf(const QString& path)
{
    return QFile::encodeName(path);
}

// Locks bytes [start, start + length) of the open file (length 0: to the
// end, however long). No wait: false with errno set when another open file
// holds a lock in the way.
bool lockRange(int fd, short type, off_t start, off_t length)
{
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = start;
    range.l_len = length;
    return ::fcntl(fd, F_OFD_SETLK, &range) == 0;
}

bool heldElsewhere(int error)
{
    return error == EAGAIN || error == EACCES || error == EINTR;
}

QString randomLetters()
{
    static const char letters[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QString out;
    for (int i = 0; i < 8; ++i)
        out.append(QLatin1Char(letters[QRandomGenerator::system()->bounded(int(sizeof letters - 1))]));
    return out;
}

// Whether `path` still names the file open at `fd`.
bool stillNamed(int fd, const QString& path)
{
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::stat(nameOf(path).constData(), &named) == 0 && open.st_dev == named.st_dev
           && open.st_ino == named.st_ino;
}

void unlinkWithJournal(const QString& path)
{
    ::unlink(nameOf(path).constData());
    ::unlink(nameOf(journalOf(path)).constData());
}

// A temporary file is held by a lock on its first byte only: the engine
// locks bytes far into the file while it writes the copy there.
constexpr off_t kRunFileLockStart = 0;
constexpr off_t kRunFileLockLength = 1;

// The temporary files of this process's own runs, which its clean-up must
// not even open: closing a descriptor ends the engine's locks on the file.
std::mutex g_ownMutex;
QSet<QString>& ownRunFiles()
{
    static QSet<QString> files;
    return files;
}

bool isOwnRunFile(const QString& path)
{
    std::lock_guard lock(g_ownMutex);
    return ownRunFiles().contains(path);
}

// The files in `folder` under the names of runs: finished names
// ("Tmp.dat" of older releases, "Tmp-*.dat"), and with `unfinished` also
// the names they are made under ("Tmp-*.new").
QStringList runFileCandidates(const QString& folder, bool unfinished)
{
    QStringList patterns{QStringLiteral("Tmp.dat"), QStringLiteral("Tmp-*.dat")};
    if (unfinished)
        patterns.append(QStringLiteral("Tmp-*.new"));
    QStringList out;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(patterns, QDir::Files)) {
        const QString path = dir.filePath(name);
        if (!isOwnRunFile(path))
            out.append(path);
    }
    return out;
}

} // namespace

// ---- The use lock of a data set ---------------------------------------------

UseLock::~UseLock()
{
    release();
}

UseLock::UseLock(UseLock&& other) noexcept : m_fd(other.m_fd), m_kind(other.m_kind), m_file(std::move(other.m_file))
{
    other.m_fd = -1;
}

UseLock& UseLock::operator=(UseLock&& other) noexcept
{
    if (this != &other) {
        release();
        m_fd = other.m_fd;
        m_kind = other.m_kind;
        m_file = std::move(other.m_file);
        other.m_fd = -1;
    }
    return *this;
}

QString UseLock::lockFileOf(const QString& dataFile)
{
    // The folder as the disk knows it, so that two programs that reach it
    // by different ways meet at one lock file; the file's own name, since
    // a compaction puts a plain file in place of whatever stood there.
    const QFileInfo file(dataFile);
    const QString folder = file.absoluteDir().canonicalPath();
    return QDir(folder.isEmpty() ? file.absolutePath() : folder).filePath(file.fileName() + QStringLiteral(".lock"));
}

Status UseLock::acquire(const QString& dataFile, Kind kind, int waitMs)
{
    release();
    const bool shared = kind == Kind::Shared;
    const QString lockFile = lockFileOf(dataFile);
    const QByteArray name = nameOf(lockFile);
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        // Whoever may write the data set may hold it alone: the lock file
        // gets the data set's own rights, whatever this program's mask.
        struct stat data {};
        if (::stat(nameOf(dataFile).constData(), &data) == 0)
            (void)::fchmod(fd, data.st_mode & 0666);
    } else if (errno == EEXIST) {
        fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    }
    if (fd < 0 && shared && (errno == EACCES || errno == EPERM || errno == EROFS))
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);  // a shared lock only reads
    if (fd < 0) {
        const int error = errno;
        if (shared)
            return {};
        return Error{Error::Io, 0,
                     QStringLiteral("无法建立锁文件 %1：%2").arg(shown(lockFile), ioErrorText(error))};
    }
    bool lockless = false;
    if (Status s = lockWaiting(fd, kind, waitMs, lockFile, &lockless); !s || lockless) {
        ::close(fd);
        return s;
    }
    m_fd = fd;
    m_kind = kind;
    m_file = lockFile;
    return {};
}

Status UseLock::change(Kind kind, int waitMs)
{
    if (m_fd < 0)
        return Error{Error::NotOpen, 0, QStringLiteral("the data set is not held")};
    if (kind == m_kind)
        return {};
    // A lock of the same open file is converted in place: a refused
    // conversion leaves the one held before.
    bool lockless = false;
    Status s = lockWaiting(m_fd, kind, waitMs, m_file, &lockless);
    if (s && lockless)
        s = Error{Error::Io, 0, QStringLiteral("无法锁定 %1").arg(shown(m_file))};
    if (s)
        m_kind = kind;
    return s;
}

Status UseLock::lockWaiting(int fd, Kind kind, int waitMs, const QString& lockFile, bool* lockless)
{
    const bool shared = kind == Kind::Shared;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (lockRange(fd, shared ? F_RDLCK : F_WRLCK, 0, 0))
            return {};
        const int error = errno;
        if (!heldElsewhere(error)) {
            if (shared) {
                *lockless = true;
                return {};
            }
            return Error{Error::Io, 0, QStringLiteral("无法锁定 %1：%2").arg(shown(lockFile), ioErrorText(error))};
        }
        if (waited.hasExpired(waitMs)) {
            const QString busy = shared ? QStringLiteral("数据库正在压缩或恢复，请稍后再试")
                                        : QStringLiteral("数据库正被其他工作站或程序使用");
            return Error{SQLITE_BUSY, SQLITE_BUSY, busy};
        }
        // Another program's run of a few hundred milliseconds, or the moment
        // between two of a station's saves: tried again every millisecond.
        ::usleep(1000);
    }
}

void UseLock::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_file.clear();
}

bool UseLock::holds(const QString& dataFile) const
{
    return m_fd >= 0 && m_file == lockFileOf(dataFile);
}

bool UseLock::holdsExclusive(const QString& dataFile) const
{
    return holds(dataFile) && m_kind == Kind::Exclusive;
}

// ---- Temporary files of runs ------------------------------------------------

RunFile::~RunFile()
{
    remove();
}

Status RunFile::create(const QString& folder)
{
    remove();
    const QDir dir(folder);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Made under a name that no clean-up looks at, held, and only then
        // given its name: a file under a run's name that nobody holds is
        // always a leftover.
        const QString letters = randomLetters();
        const QString staged = dir.filePath(QStringLiteral("Tmp-%1.new").arg(letters));
        const QString path = dir.filePath(QStringLiteral("Tmp-%1.dat").arg(letters));
        if (QFileInfo::exists(path))
            continue;
        const int fd = ::open(nameOf(staged).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return Error{Error::Io, 0, QStringLiteral("无法建立临时文件 %1：%2").arg(shown(staged), ioErrorText(errno))};
        }
        // A clean-up of an unfinished name may have taken the file in the
        // moment before it was held; it is then gone or going.
        if (!lockRange(fd, F_WRLCK, kRunFileLockStart, kRunFileLockLength) || !stillNamed(fd, staged)) {
            ::close(fd);
            continue;
        }
        if (::rename(nameOf(staged).constData(), nameOf(path).constData()) != 0) {
            const int error = errno;
            ::unlink(nameOf(staged).constData());
            ::close(fd);
            return Error{Error::Io, 0, QStringLiteral("无法建立临时文件 %1：%2").arg(shown(path), ioErrorText(error))};
        }
        m_fd = fd;
        m_path = path;
        std::lock_guard lock(g_ownMutex);
        ownRunFiles().insert(path);
        return {};
    }
    return Error{Error::Io, 0, QStringLiteral("无法在 %1 建立临时文件").arg(shown(folder))};
}

void RunFile::remove()
{
    if (m_fd < 0)
        return;
    // Removed while still held, so that no clean-up takes a name that a
    // new run has just made for itself.
    unlinkWithJournal(m_path);
    ::close(m_fd);
    {
        std::lock_guard lock(g_ownMutex);
        ownRunFiles().remove(m_path);
    }
    m_fd = -1;
    m_path.clear();
}

QStringList leftoverRunFiles(const QString& folder)
{
    QStringList leftovers;
    for (const QString& path : runFileCandidates(folder, false)) {
        const int fd = ::open(nameOf(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            leftovers.append(path);  // not even readable: not a run's of ours
            continue;
        }
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = kRunFileLockStart;
        probe.l_len = kRunFileLockLength;
        if (::fcntl(fd, F_OFD_GETLK, &probe) != 0 || probe.l_type == F_UNLCK)
            leftovers.append(path);
        ::close(fd);
    }
    return leftovers;
}

void removeLeftoverRunFiles(const QString& folder)
{
    for (const QString& path : runFileCandidates(folder, true)) {
        const int fd = ::open(nameOf(path).constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (lockRange(fd, F_WRLCK, kRunFileLockStart, kRunFileLockLength) && stillNamed(fd, path))
            unlinkWithJournal(path);
        ::close(fd);
    }
}

int createFileBeside(const QString& target, QString* created)
{
    struct stat existing {};
    const bool replacing = ::stat(nameOf(target).constData(), &existing) == 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = target + QStringLiteral(".new-") + randomLetters();
        const int fd = ::open(nameOf(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd >= 0) {
            // The new file takes the place of the old one with its rights.
            if (replacing)
                (void)::fchmod(fd, existing.st_mode & 07777);
            *created = path;
        }
        return fd;
    }
    errno = EEXIST;
    return -1;
}

QString ioErrorText(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘已满");
    case EFBIG:
        return QStringLiteral("文件超出了磁盘或系统允许的大小");
    case EROFS:
        return QStringLiteral("磁盘只能读，不能写");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有权限");
    case ENOENT:
        return QStringLiteral("文件或文件夹不存在");
    case EIO:
        return QStringLiteral("磁盘读写出错");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

} // namespace db
