#include "main/backup.h"

#include "db/compact.h"
#include "db/database.h"
#include "db/filelocks.h"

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
db::Status checkAndPutInPlace(const QString& temp, const ExitBackupFiles& files, const QString& password)
{
    if (db::Status s = db::checkDatabaseFile(temp, password); !s)
        return s;
    const QFileInfo old(files.backup);
    if (old.exists() && !old.isWritable())
        QFile::setPermissions(files.backup, old.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    return db::replaceWithCopy(temp, files.backup, true);
}

// Opens the work set for a backup: only a file that opens with the password
// and holds the system's tables is ever copied over a good backup.
db::Status openWorkSet(db::Database& conn, const ExitBackupFiles& files, const QString& password)
{
    if (!QFileInfo(files.workSet).isFile())
        return db::fileError(QStringLiteral("数据库文件 %1 不存在").arg(shown(files.workSet)));
    if (db::Status s = conn.open(files.workSet, password); !s)
        return db::fileError(db::openFailureText(files.workSet, password, s.error()));
    return db::checkSystemTables(conn, files.workSet);
}

// The temporary file of this backup. What runs that were stopped halfway
// left there goes first; a file that another run is writing is never
// touched.
db::Status makeTempFile(db::RunFile& temp, const ExitBackupFiles& files)
{
    db::removeLeftoverRunFiles(files.tempFolder);
    return temp.create(files.tempFolder);
}

} // namespace

ExitBackupFiles exitBackupFiles(const QString& programFolder)
{
    const QDir folder(programFolder);
    return {folder.filePath(QStringLiteral("zelmo/keln.kld")), folder.filePath(QStringLiteral("bak/keln.kld")),
            programFolder};
}

db::Status copyWorkSetToBackup(const ExitBackupFiles& files, const QString& password)
{
    db::Database conn;
    db::Status s = openWorkSet(conn, files, password);
    db::RunFile temp;
    if (s)
        s = makeTempFile(temp, files);
    if (s)
        s = db::copyOpenDataSet(conn, temp.path(), db::CopyTarget::InPlace);
    conn.close();
    if (s)
        s = checkAndPutInPlace(temp.path(), files, password);
    return s;
}

db::Status compactWorkSetToBackup(const ExitBackupFiles& files, const QString& password)
{
    db::Database conn;
    db::Status s = openWorkSet(conn, files, password);
    db::RunFile temp;
    if (s)
        s = makeTempFile(temp, files);
    if (s) {
        s = db::exportCheckedCopy(conn, temp.path(), password);
        if (!s)
            s = db::fileError(QStringLiteral("压缩数据库失败：%1").arg(s.message()));
    }
    conn.close();
    if (s)
        s = checkAndPutInPlace(temp.path(), files, password);
    return s;
}

} // namespace mainwin
