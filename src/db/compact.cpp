#include "db/compact.h"

#include "db/database.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace db {

namespace {

// The schema name the copy is attached under.
constexpr const char* kCopySchema = "keln_copy";

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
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

void removeDatabaseFile(const QString& file)
{
    QFile::remove(file);
    QFile::remove(journalOf(file));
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
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fileError(QStringLiteral("无法读取文件 %1：%2").arg(shown(source), in.errorString()));
    QSaveFile out(target);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return fileError(QStringLiteral("无法写入文件 %1：%2").arg(shown(target), out.errorString()));
    constexpr qint64 kChunk = 1 << 20;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            out.commit();
            return fileError(QStringLiteral("无法读取文件 %1：%2").arg(shown(source), in.errorString()));
        }
        if (out.write(chunk) != chunk.size()) {
            const QString why = out.errorString();
            out.cancelWriting();
            out.commit();
            return fileError(QStringLiteral("无法写入文件 %1：%2").arg(shown(target), why));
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
            out.cancelWriting();
            out.commit();
            return fileError(QStringLiteral("无法移开文件 %1 的日志文件").arg(shown(target)));
        }
    }
    if (!out.commit()) {
        const QString why = out.errorString();
        if (hadJournal)
            QFile::rename(setAside, journal);
        return fileError(QStringLiteral("无法写入文件 %1：%2").arg(shown(target), why));
    }
    if (hadJournal)
        QFile::remove(setAside);
    return {};
}

Status checkDatabaseFile(const QString& file, const QString& key)
{
    Database conn;
    if (Status s = conn.open(file, key); !s)
        return fileError(QStringLiteral("文件 %1 无法用数据库密码打开：%2").arg(shown(file), s.message()));
    Result<QVariant> check = conn.scalar(QStringLiteral("PRAGMA quick_check"));
    if (!check)
        return fileError(QStringLiteral("文件 %1 无法读取：%2").arg(shown(file), check.error().message));
    if (check->toString() != QLatin1String("ok"))
        return fileError(QStringLiteral("文件 %1 已损坏：%2").arg(shown(file), check->toString()));
    return {};
}

} // namespace db
