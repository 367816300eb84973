#include "main/backup.h"

#include "db/compact.h"
#include "db/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mainwin {

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Checks the new copy in the temporary file and puts it in place of the
// backup copy. The old copy is replaced only by a complete file; a
// read-only one is replaced all the same.
db::Status checkAndPutInPlace(const ExitBackupFiles& files, const QString& password)
{
    if (db::Status s = db::checkDatabaseFile(files.temp, password); !s)
        return s;
    const QFileInfo old(files.backup);
    if (old.exists() && !old.isWritable())
        QFile::setPermissions(files.backup, old.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    return db::replaceWithCopy(files.temp, files.backup, true);
}

db::Status workSetPresent(const ExitBackupFiles& files)
{
    if (!QFileInfo(files.workSet).isFile())
        return db::fileError(QStringLiteral("数据库文件 %1 不存在").arg(shown(files.workSet)));
    return {};
}

} // namespace

ExitBackupFiles exitBackupFiles(const QString& programFolder)
{
    const QDir folder(programFolder);
    return {folder.filePath(QStringLiteral("zelmo/keln.kld")), folder.filePath(QStringLiteral("bak/keln.kld")),
            folder.filePath(QStringLiteral("Tmp.dat"))};
}

db::Status copyWorkSetToBackup(const ExitBackupFiles& files, const QString& password)
{
    if (db::Status s = workSetPresent(files); !s)
        return s;
    db::removeDatabaseFile(files.temp);
    db::Status s;
    QFile source(files.workSet);
    if (!source.copy(files.temp))
        s = db::fileError(QStringLiteral("无法复制数据库文件到 %1：%2").arg(shown(files.temp), source.errorString()));
    if (s)
        s = checkAndPutInPlace(files, password);
    db::removeDatabaseFile(files.temp);
    return s;
}

db::Status compactWorkSetToBackup(const ExitBackupFiles& files, const QString& password)
{
    if (db::Status s = workSetPresent(files); !s)
        return s;
    // Whatever an earlier run left there is not ours to keep: the new copy
    // starts from an empty file.
    db::removeDatabaseFile(files.temp);
    db::Status s;
    {
        db::Database conn;
        s = conn.open(files.workSet, password);
        if (!s)
            s = db::fileError(QStringLiteral("无法打开数据库 %1：%2").arg(shown(files.workSet), s.message()));
        if (s) {
            // The engine attaches only files that exist; an empty file is an
            // empty database.
            QFile created(files.temp);
            if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                s = db::fileError(QStringLiteral("无法建立临时文件 %1：%2").arg(shown(files.temp), created.errorString()));
        }
        if (s) {
            s = db::exportCheckedCopy(conn, files.temp, password);
            if (!s)
                s = db::fileError(QStringLiteral("压缩数据库失败：%1").arg(s.message()));
        }
    }
    if (s)
        s = checkAndPutInPlace(files, password);
    db::removeDatabaseFile(files.temp);
    return s;
}

} // namespace mainwin
