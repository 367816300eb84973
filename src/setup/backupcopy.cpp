#include "setup/backupcopy.h"

#include "db/compact.h"
#include "db/database.h"
#include "db/filelocks.h"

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
    return QStringLiteral("数据库文件 %1 正被其他工作站或程序使用。请先退出其他工作站上的 Keln，再恢复。").arg(shown(workSet));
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
                          const RestoreProgress& progress, QString* keptAs, db::UseLock* session)
{
    if (keptAs)
        keptAs->clear();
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

    if (db::Status s = db::checkWorkSetCopy(files.backup, password); !s)
        return db::fileError(QStringLiteral("备份文件不能使用：%1").arg(s.message()));
    passed(2);

    // While the old work set is replaced no other station or program may
    // have it open, nor keep working on it afterwards: the work set is held
    // alone until the copy is in place. A work set that no longer opens
    // (damaged, or keyed otherwise) is what a restore is for; it is held
    // all the same.
    // This program's own hold, which would shut it out like another's, is
    // the one taken further.
    const bool ownHold = session && session->holds(files.workSet);
    db::UseLock held;
    db::UseLock& sole = ownHold ? *session : held;
    const int wait = db::Database::openBusyTimeout();
    if (db::Status s = ownHold ? sole.change(db::UseLock::Kind::Exclusive, wait)
                               : sole.acquire(files.workSet, db::UseLock::Kind::Exclusive, wait);
        !s)
        return db::fileError(db::isBusy(s.error()) ? busyText(files.workSet) : s.message());
    passed(3);

    QString kept;
    const db::Status replaced = db::replaceKeepingOld(files.backup, files.workSet, &kept);
    if (ownHold)
        (void)sole.change(db::UseLock::Kind::Shared, 0);  // never refused: nobody else holds it
    if (!replaced)
        return replaced;
    if (keptAs)
        *keptAs = kept;
    passed(4);
    return {};
}

} // namespace setup
