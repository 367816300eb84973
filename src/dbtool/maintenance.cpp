#include "dbtool/maintenance.h"

#include "db/compact.h"
#include "db/database.h"
#include "db/dates.h"
#include "platform/dateformats.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vostrel {

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// A rollback journal left by a program that stopped in the middle of a
// write is played back when the file is next opened; opening it here does
// that before the file is copied or replaced.
db::Status settleJournal(const QString& file, const QString& password)
{
    if (!QFileInfo::exists(db::journalOf(file)) || !QFileInfo(file).isFile())
        return {};
    db::Database conn;
    return conn.open(file, password);
}

} // namespace

QString dataFolder(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("zelmo"));
}

QString workSetFile(const QString& programFolder)
{
    return QDir(dataFolder(programFolder)).filePath(QStringLiteral("keln.kld"));
}

QString databaseFile(const QString& programFolder)
{
    const QString mdb = QDir(dataFolder(programFolder)).filePath(QStringLiteral("Keln.mdb"));
    return QFileInfo::exists(mdb) ? mdb : workSetFile(programFolder);
}

QString compactionTempFile(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("Tmp.dat"));
}

db::Status compactAndRepair(const QString& databaseFile, const QString& tempFile, const QString& password)
{
    // A leftover copy may be all that is left of an earlier run: it is the
    // user's to look at and remove, never ours to overwrite.
    if (QFileInfo::exists(tempFile))
        return db::fileError(QStringLiteral("压缩未进行：临时文件 %1 已存在。\n"
                                            "这个文件是上次被中断的压缩或备份留下的，不是数据库（数据库是 %2）。\n"
                                            "删除这个临时文件后，就可以再压缩。")
                                 .arg(shown(tempFile), shown(databaseFile)));
    {
        db::Database conn;
        if (db::Status s = conn.open(databaseFile, password); !s)
            return db::fileError(QStringLiteral("无法打开数据库 %1：%2").arg(shown(databaseFile), s.message()));
        // The engine attaches only files that exist (the database was opened
        // without the right to create); an empty file is an empty database.
        QFile created(tempFile);
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return db::fileError(QStringLiteral("无法建立临时文件 %1：%2").arg(shown(tempFile), created.errorString()));
        created.close();
        if (db::Status s = db::exportCheckedCopy(conn, tempFile, password); !s) {
            conn.close();
            db::removeDatabaseFile(tempFile);
            return db::fileError(QStringLiteral("压缩失败，数据库未改动：%1").arg(s.message()));
        }
    }
    db::Status replaced = db::replaceWithCopy(tempFile, databaseFile, true);
    db::removeDatabaseFile(tempFile);
    if (!replaced)
        return db::fileError(QStringLiteral("压缩后的数据未能替换数据库，数据库未改动。%1").arg(replaced.message()));

    db::Database conn;
    db::Status opened = conn.open(databaseFile, password);
    const QStringList purge = opened ? purgeBrokenRows(conn) : QStringList{opened.message()};
    if (!purge.isEmpty())
        return db::fileError(QStringLiteral("数据已压缩，但无效记录未能清除：%1").arg(purge.join(QLatin1Char('\n'))));
    return {};
}

QStringList purgeBrokenRows(db::Database& conn)
{
    QStringList failures;
    if (auto r = conn.exec(QStringLiteral("DELETE FROM Sales WHERE Sal_NO IS NULL")); !r)
        failures.append(QStringLiteral("删除无单号的订单：%1").arg(r.error().message));
    if (auto r = conn.exec(QStringLiteral("DELETE FROM SalesMX WHERE productname IS NULL")); !r)
        failures.append(QStringLiteral("删除无产品名的订单明细：%1").arg(r.error().message));
    return failures;
}

db::Status backupTo(const QString& workSet, const QString& destination)
{
    if (!QFileInfo(workSet).isFile())
        return db::fileError(QStringLiteral("数据库文件 %1 不存在").arg(shown(workSet)));
    return db::replaceWithCopy(workSet, destination, false);
}

db::Status checkSystemDatabase(const QString& file, const QString& password)
{
    if (!QFileInfo(file).isFile())
        return db::fileError(QStringLiteral("文件 %1 不存在").arg(shown(file)));
    db::Database conn;
    if (db::Status s = conn.open(file, password); !s)
        return db::fileError(QStringLiteral("文件 %1 不是本系统的数据库，或数据库密码不符：%2").arg(shown(file), s.message()));
    // The tables the tool itself works on and cannot create; the upgrade
    // creates the others.
    static const char* const required[] = {"company", "GYS",      "YWY",  "DriveInfo",  "product", "JSQ",
                                           "Sales",   "SalesMX",  "LDKH", "Tv_Cidlist", "sys_user"};
    QStringList missing;
    for (const char* table : required) {
        if (!conn.tableExists(QString::fromLatin1(table)))
            missing.append(QString::fromLatin1(table));
    }
    if (!missing.isEmpty())
        return db::fileError(QStringLiteral("文件 %1 不是本系统的数据库，缺少表：%2").arg(shown(file), missing.join(QStringLiteral("、"))));
    return {};
}

db::Status restoreFrom(const QString& source, const QString& workSet, const QString& password)
{
    if (db::Status s = checkSystemDatabase(source, password); !s)
        return db::fileError(s.message() + QStringLiteral("\n数据库未恢复。"));
    // A copy that lost its end still opens and shows its tables; only a
    // read of the whole file tells. It costs seconds, and a damaged copy
    // must never replace a good work set.
    if (db::Status s = db::checkDatabaseFile(source, password); !s)
        return db::fileError(s.message() + QStringLiteral("\n数据库未恢复。"));
    // A work set that cannot even be opened to play back its journal is in
    // use by another program, or is not ours to replace blindly.
    if (db::Status s = settleJournal(workSet, password); !s)
        return db::fileError(QStringLiteral("数据库 %1 无法打开：%2\n数据库未恢复。").arg(shown(workSet), s.message()));
    return db::replaceWithCopy(source, workSet, true);
}

ClearingDefaults clearingDefaults(const QDate& today)
{
    return {today.addYears(-1), today.addDays(-7)};
}

std::optional<QDateTime> parseCutoff(const QString& text)
{
    if (auto parsed = db::parseDateTime(text.trimmed()))
        return parsed;
    // The date as shown in the program's own short date form.
    const QDate day = QDate::fromString(text.trimmed(), platform::dateFormat(platform::DateFormatItem::ShortDate));
    if (day.isValid())
        return QDateTime(day, QTime(0, 0));
    return std::nullopt;
}

ClearingResult clearOldRecords(const QString& databaseFile, const QString& password,
                               const std::optional<QDateTime>& deliveryCutoff,
                               const std::optional<QDateTime>& callCutoff)
{
    ClearingResult result;
    db::Database conn;
    result.opened = conn.open(databaseFile, password);
    if (!result.opened)
        return result;

    struct Step {
        const char* sql;
        const std::optional<QDateTime>& cutoff;
        const char* what;
    };
    const Step steps[] = {
        {"DELETE FROM Sales WHERE Sal_DATE <= ?", deliveryCutoff, "删除旧订单"},
        {"DELETE FROM SalesMX WHERE Sal_DATE <= ?", deliveryCutoff, "删除旧订单明细"},
        {"DELETE FROM LDKH WHERE RQ <= ?", callCutoff, "删除旧来电记录"},
        {"DELETE FROM Tv_Cidlist WHERE \"DateTime\" <= ?", callCutoff, "删除旧咨询记录"},
    };
    for (const Step& step : steps) {
        if (!step.cutoff)
            continue;
        if (auto r = conn.exec(QString::fromLatin1(step.sql), {db::dateTimeText(*step.cutoff)}); !r)
            result.failures.append(QStringLiteral("%1：%2").arg(QString::fromUtf8(step.what), r.error().message));
    }
    result.failures.append(purgeBrokenRows(conn));
    return result;
}

} // namespace vostrel
