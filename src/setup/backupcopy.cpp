#include "setup/backupcopy.h"

#include "db/compact.h"
#include "db/database.h"

#include <QDir>
#include <QFileInfo>

namespace setup {

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString busyText(const QString& workSet)
{
    return QStringLiteral("数据库文件 %1 正被其他工作站使用，请稍后再试。").arg(shown(workSet));
}

} // namespace

db::Status backupWorkSet(const mainwin::ExitBackupFiles& files, const QString& password)
{
    const QFileInfo folder(QFileInfo(files.backup).absolutePath());
    if (!folder.isDir())
        return db::fileError(QStringLiteral("备份文件夹 %1 不存在。").arg(shown(folder.absoluteFilePath())));
    return mainwin::compactWorkSetToBackup(files, password);
}

db::Status restoreWorkSet(const mainwin::ExitBackupFiles& files, const QString& password,
                          const RestoreProgress& progress)
{
    auto passed = [&progress](int step) {
        if (progress)
            progress(step);
    };

    const QFileInfo copy(files.backup);
    if (!copy.isFile())
        return db::fileError(QStringLiteral("没有找到备份文件 %1。").arg(shown(files.backup)));
    if (copy.size() == 0)
        return db::fileError(QStringLiteral("备份文件 %1 是空文件。").arg(shown(files.backup)));
    passed(1);

    if (db::Status s = db::checkDatabaseFile(files.backup, password); !s)
        return db::fileError(QStringLiteral("备份文件不能使用：%1").arg(s.message()));
    passed(2);

    // While the old work set is replaced no other station may be reading or
    // writing it: the exclusive lock is held until the copy is in place. A
    // work set that no longer opens (damaged, or keyed otherwise) is what a
    // restore is for, and is replaced without the lock.
    db::Database current;
    if (QFileInfo(files.workSet).isFile()) {
        db::Status opened = current.open(files.workSet, password);
        if (!opened && db::isBusy(opened.error()))
            return db::fileError(busyText(files.workSet));
        if (opened) {
            db::Status locked = current.execScript(QStringLiteral("BEGIN EXCLUSIVE"));
            if (!locked)
                return db::fileError(db::isBusy(locked.error()) ? busyText(files.workSet) : locked.message());
        }
    }
    passed(3);

    db::Status replaced = db::replaceWithCopy(files.backup, files.workSet, true);
    if (current.inTransaction())
        (void)current.rollback();
    current.close();
    if (!replaced)
        return replaced;
    passed(4);
    return {};
}

} // namespace setup
