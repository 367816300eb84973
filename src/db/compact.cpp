#include "db/compact.h"

#include "db/database.h"
#include "db/filelocks.h"
#include "db/schema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace db {

namespace {

// The schema name the copy is attached under.
constexpr const char* kCopySchema = "keln_copy";

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The engine's error in words the office reads: a full disk said as such.
Error engineError(Error error)
{
    QString cause;
    if ((error.code & 0xff) == SQLITE_FULL)
        cause = ioErrorText(ENOSPC);
    else if (error.extendedCode == SQLITE_IOERR_WRITE || error.extendedCode == SQLITE_IOERR_FSYNC
             || error.extendedCode == SQLITE_IOERR_TRUNCATE)
        cause = QStringLiteral("无法写入磁盘");
    if (!cause.isEmpty())
        error.message = QStringLiteral("%1（%2）").arg(cause, error.message);
    return error;
}

Error readError(const QString& file, int error)
{
    return fileError(QStringLiteral("无法读取文件 %1：%2").arg(shown(file), ioErrorText(error)));
}

Error writeError(const QString& file, int error)
{
    return fileError(QStringLiteral("无法写入文件 %1：%2").arg(shown(file), ioErrorText(error)));
}

// Where a copy reads from: `read` fills the buffer with the next bytes and
// returns their count, 0 at the end, or -1 with `error` set.
struct Source {
    std::function<qint64(char* buffer, qint64 size, Error* error)> read;
};

// A file of its own descriptor.
Source fileSource(int fd, const QString& file)
{
    return {[fd, file](char* buffer, qint64 size, Error* error) -> qint64 {
        for (;;) {
            const ssize_t got = ::read(fd, buffer, size_t(size));
            if (got >= 0)
                return got;
            if (errno != EINTR) {
                *error = readError(file, errno);
                return -1;
            }
        }
    }};
}

// The file of an open connection, read through the engine's own handle: a
// descriptor of our own on the file would end the engine's locks on it
// when it is closed, for they belong to the process.
Source engineFileSource(sqlite3_file* handle, const QString& file)
{
    sqlite3_int64 size = 0;
    if (handle->pMethods->xFileSize(handle, &size) != SQLITE_OK)
        size = -1;
    auto offset = std::make_shared<sqlite3_int64>(0);
    return {[handle, file, size, offset](char* buffer, qint64 room, Error* error) -> qint64 {
        if (size < 0) {
            *error = fileError(QStringLiteral("无法读取文件 %1").arg(shown(file)));
            return -1;
        }
        const qint64 amount = std::min<qint64>(room, size - *offset);
        if (amount <= 0)
            return 0;
        if (handle->pMethods->xRead(handle, buffer, int(amount), *offset) != SQLITE_OK) {
            *error = fileError(QStringLiteral("无法读取文件 %1").arg(shown(file)));
            return -1;
        }
        *offset += amount;
        return amount;
    }};
}

// Copies every byte of `in` to `out` and flushes it to the disk. The error
// names `shownTarget`, the file the operator knows of.
Status copyBytes(const Source& in, int out, const QString& shownTarget)
{
    constexpr qint64 kChunk = 1 << 20;
    QByteArray buffer(qsizetype(kChunk), Qt::Uninitialized);
    for (;;) {
        Error failed;
        const qint64 got = in.read(buffer.data(), kChunk, &failed);
        if (got < 0)
            return failed;
        if (got == 0)
            break;
        for (qint64 done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer.constData() + done, size_t(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return writeError(shownTarget, errno);
            }
            done += put;
        }
    }
    if (::fsync(out) != 0)
        return writeError(shownTarget, errno);
    return {};
}

// Copies `in` into the file that `openTarget` opens for writing (its
// descriptor, or -1 with errno set), flushed and closed; the errors name
// `target`.
Status copyToOpened(const Source& in, const QString& target, const std::function<int()>& openTarget)
{
    const int out = openTarget();
    if (out < 0)
        return writeError(target, errno);
    Status copied = copyBytes(in, out, target);
    if (::close(out) != 0 && copied)
        copied = writeError(target, errno);
    return copied;
}

// The name beside `target` that the file it replaces is kept under, saying
// when: "keln.kld" replaced at 10:10:10 on 1 March 2025 is kept as
// "keln.20250301-101010.replaced.kld", the next one in the same second as
// "keln.20250301-101010-2.replaced.kld". The ending stays, so that a file
// dialog for data sets offers it.
QString keptName(const QString& target, const QString& when, int n)
{
    const QFileInfo file(target);
    const QString ending = file.suffix();
    QString name = ending.isEmpty() ? file.fileName() : file.completeBaseName();
    name += QLatin1Char('.') + when;
    if (n > 1)
        name += QLatin1Char('-') + QString::number(n);
    name += QStringLiteral(".replaced");
    if (!ending.isEmpty())
        name += QLatin1Char('.') + ending;
    return file.dir().filePath(name);
}

// Gives the file at `target` a second name beside it, never one that is
// taken, while it stays at `target`; where the disk knows no second names,
// a complete copy is made under that name. `keptAs` stays empty when there
// is no file at `target`.
Status keepBeside(const QString& target, QString* keptAs)
{
    const QByteArray from = QFile::encodeName(target);
    const QString when = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1; n < 1000; ++n) {
        const QString name = keptName(target, when, n);
        if (::link(from.constData(), QFile::encodeName(name).constData()) == 0) {
            *keptAs = name;
            return {};
        }
        const int error = errno;
        if (error == EEXIST)
            continue;
        if (error == ENOENT && !QFileInfo::exists(target))
            return {};
        const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
        if (in < 0)
            return readError(target, errno);
        QString staged;
        Status copied = copyToOpened(fileSource(in, target), name, [&] { return createFileBeside(name, &staged); });
        ::close(in);
        // The copy is named only once it is whole, and never over a file
        // that took the name meanwhile.
        if (copied && QFileInfo::exists(name))
            copied = writeError(name, EEXIST);
        if (copied && ::rename(QFile::encodeName(staged).constData(), QFile::encodeName(name).constData()) != 0)
            copied = writeError(name, errno);
        if (!copied) {
            if (!staged.isEmpty())
                QFile::remove(staged);
            return copied;
        }
        *keptAs = name;
        return {};
    }
    return fileError(QStringLiteral("在 %1 旁边找不到可用的文件名").arg(shown(target)));
}

// Puts a copy of `in` in place of `target` only once every byte of it is
// written and flushed; see replaceWithCopy. With `keptAs`, the file that
// stood there is kept beside it (see replaceKeepingOld).
Status replaceWith(const Source& in, const QString& target, bool databaseTarget, QString* keptAs = nullptr)
{
    QString staged;
    if (Status copied = copyToOpened(in, target, [&] { return createFileBeside(target, &staged); }); !copied) {
        if (!staged.isEmpty())
            QFile::remove(staged);
        return copied;
    }
    // The old file gets its second name before the new one takes its place:
    // at every moment one of them stands at `target`, and the old one is
    // never off the disk.
    QString kept;
    if (keptAs) {
        keptAs->clear();
        if (Status s = keepBeside(target, &kept); !s) {
            QFile::remove(staged);
            return fileError(QStringLiteral("无法保留被替换的文件 %1，文件未改动：%2").arg(shown(target), s.message()));
        }
    }
    // A journal beside the target belongs to its old contents: it must never
    // be rolled into the new ones, nor be lost while the old contents stay.
    // It is set aside for the move and dropped only once the move succeeded.
    const QString journal = journalOf(target);
    const QString setAside = journal + QStringLiteral(".replaced");
    const bool hadJournal = databaseTarget && QFile::exists(journal);
    if (hadJournal) {
        QFile::remove(setAside);
        if (!QFile::rename(journal, setAside)) {
            QFile::remove(staged);
            return fileError(QStringLiteral("无法移开文件 %1 的日志文件").arg(shown(target)));
        }
    }
    if (::rename(QFile::encodeName(staged).constData(), QFile::encodeName(target).constData()) != 0) {
        const int error = errno;
        QFile::remove(staged);
        if (hadJournal)
            QFile::rename(setAside, journal);
        if (!kept.isEmpty())
            QFile::remove(kept);
        return writeError(target, error);
    }
    // A kept file takes its journal along: opened, it is rolled back to
    // what it held when it was written last.
    if (hadJournal && (kept.isEmpty() || !QFile::rename(setAside, journalOf(kept))))
        QFile::remove(setAside);
    if (keptAs)
        *keptAs = kept;
    return {};
}

// Checks the attached copy against the database: the engine's own check,
// then the number of rows of every table.
Status checkAttachedCopy(Database& conn)
{
    const QString schema = QString::fromLatin1(kCopySchema);
    Result<QVariant> check = conn.scalar(QStringLiteral("PRAGMA %1.quick_check").arg(schema));
    if (!check)
        return check.error();
    if (check->toString() != QLatin1String("ok"))
        return fileError(check->toString());
    Result<QList<Row>> tables = conn.query(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table'"));
    if (!tables)
        return tables.error();
    for (const Row& row : *tables) {
        const QString table = quoteIdentifier(row.text(u"name"));
        Result<QVariant> same = conn.scalar(
            QStringLiteral("SELECT (SELECT count(*) FROM main.%1) = (SELECT count(*) FROM %2.%1)").arg(table, schema));
        if (!same)
            return same.error();
        if (same->toInt() != 1)
            return fileError(QStringLiteral("表 %1 的行数不符").arg(row.text(u"name")));
    }
    return {};
}

} // namespace

Error fileError(const QString& message)
{
    return Error{Error::Io, 0, message};
}

QString journalOf(const QString& file)
{
    return file + QStringLiteral("-journal");
}

Status exportCheckedCopy(Database& conn, const QString& target, const QString& key)
{
    const QString schema = QString::fromLatin1(kCopySchema);
    Result<int> attached = conn.exec(QStringLiteral("ATTACH DATABASE ? AS %1 KEY ?").arg(schema), {target, key});
    if (!attached)
        return attached.error();
    // The copy is written with the page size of new files, so an older file
    // takes it on at its next compaction.
    Status s;
    if (!key.isEmpty())
        s = conn.execScript(QStringLiteral("PRAGMA %1.cipher_page_size = %2").arg(schema).arg(Database::kNewPageSize));
    if (s)
        s = conn.begin();
    if (s)
        s = conn.scalar(QStringLiteral("SELECT sqlcipher_export(?)"), {schema}).status();
    if (s)
        s = checkAttachedCopy(conn);
    if (s)
        s = conn.commit();
    if (!s)
        s = engineError(s.error());
    if (conn.inTransaction()) {
        // The export's own failure is the one to report.
        (void)conn.rollback();
    }
    // A copy still attached keeps its file open and cannot be moved in place.
    Status detached = conn.exec(QStringLiteral("DETACH DATABASE %1").arg(schema)).status();
    if (s && !detached)
        s = detached;
    return s;
}

Status replaceWithCopy(const QString& source, const QString& target, bool databaseTarget)
{
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return readError(source, errno);
    Status s = replaceWith(fileSource(in, source), target, databaseTarget);
    ::close(in);
    return s;
}

Status replaceKeepingOld(const QString& source, const QString& target, QString* keptAs)
{
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return readError(source, errno);
    Status s = replaceWith(fileSource(in, source), target, true, keptAs);
    ::close(in);
    return s;
}

Status copyOpenDataSet(Database& conn, const QString& target, CopyTarget how)
{
    sqlite3_file* handle = nullptr;
    if (!conn.handle() || sqlite3_file_control(conn.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &handle) != SQLITE_OK
        || !handle || !handle->pMethods)
        return fileError(QStringLiteral("无法读取文件 %1").arg(shown(conn.path())));
    // A deferred transaction takes the read lock at its first read and
    // keeps it to its end: a writer can prepare its changes meanwhile but
    // not write them into the file.
    Status s = conn.execScript(QStringLiteral("BEGIN"));
    if (s)
        s = conn.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")).status();
    if (s) {
        const Source in = engineFileSource(handle, conn.path());
        if (how == CopyTarget::Replace)
            s = replaceWith(in, target, false);
        else
            s = copyToOpened(in, target, [&] {
                return ::open(QFile::encodeName(target).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            });
    }
    if (conn.inTransaction())
        (void)conn.rollback();
    return s;
}

QString openFailureText(const QString& file, const QString& key, const Error& error)
{
    const QString name = shown(file);
    if (isEmptyFile(error))
        return QStringLiteral("文件 %1 是空文件（0 字节），不是数据库").arg(name);
    if (isBusy(error))
        return QStringLiteral("文件 %1 正被其他工作站或程序使用（%2）").arg(name, error.message);
    if ((error.code & 0xff) == SQLITE_CORRUPT)
        return QStringLiteral("文件 %1 已损坏：%2").arg(name, error.message);
    if ((error.code & 0xff) == SQLITE_NOTADB) {
        // The engine cannot tell a wrong password from a damaged first page;
        // the codes of the other pages can.
        switch (keyFitsPages(file, key)) {
        case KeyFit::Fits:
            return QStringLiteral("文件 %1 已损坏：文件开头的数据无法读取（数据库密码是对的）").arg(name);
        case KeyFit::DoesNotFit:
            return QStringLiteral("文件 %1 无法用数据库密码打开：它是用别的密码加密的，或者不是本系统的数据库").arg(name);
        case KeyFit::Unknown:
            break;
        }
        return QStringLiteral("文件 %1 无法用数据库密码打开：文件已损坏，或者数据库密码不对（%2）").arg(name, error.message);
    }
    return QStringLiteral("文件 %1 无法打开：%2").arg(name, error.message);
}

namespace {

Status openCopy(Database& conn, const QString& file, const QString& key)
{
    if (Status s = conn.open(file, key, Database::OpenMode::ExistingOnly, Database::Sharing::Private); !s)
        return fileError(openFailureText(file, key, s.error()));
    return {};
}

// The engine's check of every page of the open file.
Status quickCheck(Database& conn, const QString& file)
{
    Result<QVariant> check = conn.scalar(QStringLiteral("PRAGMA quick_check"));
    if (!check) {
        if ((check.error().code & 0xff) == SQLITE_CORRUPT || (check.error().code & 0xff) == SQLITE_NOTADB)
            return fileError(QStringLiteral("文件 %1 已损坏：%2").arg(shown(file), check.error().message));
        return fileError(QStringLiteral("文件 %1 无法读取：%2").arg(shown(file), check.error().message));
    }
    if (check->toString() != QLatin1String("ok"))
        return fileError(QStringLiteral("文件 %1 已损坏：%2").arg(shown(file), check->toString()));
    return {};
}

} // namespace

Status checkDatabaseFile(const QString& file, const QString& key)
{
    Database conn;
    if (Status s = openCopy(conn, file, key); !s)
        return s;
    return quickCheck(conn, file);
}

Status checkWorkSetCopy(const QString& file, const QString& key)
{
    Database conn;
    if (Status s = openCopy(conn, file, key); !s)
        return s;
    if (Status s = checkSystemTables(conn, file); !s)
        return s;
    // A copy that lost its end still opens and shows its tables; only a
    // read of the whole file tells.
    return quickCheck(conn, file);
}

Status checkSystemTables(Database& conn, const QString& file)
{
    const QStringList missing = missingSystemTables(conn);
    if (!missing.isEmpty())
        return fileError(
            QStringLiteral("文件 %1 不是本系统的数据库，缺少表：%2").arg(shown(file), missing.join(QStringLiteral("、"))));
    return {};
}

} // namespace db
