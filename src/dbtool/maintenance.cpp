#include "dbtool/maintenance.h"

#include "db/compact.h"
#include "db/database.h"
#include "db/dates.h"
#include "db/filelocks.h"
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

std::function<void(QStringView)>& stepHook()
{
    static std::function<void(QStringView)> hook;
    return hook;
}

void passed(QStringView step)
{
    if (stepHook())
        stepHook()(step);
}

// Takes `file` for this run alone. The error says that another station or
// program has it open, or why it could not be held.
db::Status holdAlone(db::UseLock& sole, const QString& file)
{
    const db::Status s = sole.acquire(file, db::UseLock::Kind::Exclusive, db::Database::openBusyTimeout());
    if (s || !db::isBusy(s.error()))
        return s;
    return db::fileError(QStringLiteral("数据库 %1 正被其他工作站或程序使用。\n"
                                        "请先退出其他工作站上的 Keln 和其他打开这个数据库的程序，再试一次。")
                             .arg(shown(file)));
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

db::Status compactAndRepair(const QString& databaseFile, const QString& tempFolder, const QString& password)
{
    // A copy that an interrupted run left may be all there is of its work:
    // it is the user's to look at and remove, never ours.
    if (const QStringList left = db::leftoverRunFiles(tempFolder); !left.isEmpty()) {
        QStringList names;
        for (const QString& file : left)
            names.append(shown(file));
        return db::fileError(QStringLiteral("压缩未进行：临时文件 %1 已存在。\n"
                                            "这个文件是上次被中断的压缩或备份留下的，不是数据库（数据库是 %2）。\n"
                                            "删除这个临时文件后，就可以再压缩。")
                                 .arg(names.join(QStringLiteral("、")), shown(databaseFile)));
    }
    if (!QFileInfo(databaseFile).isFile())
        return db::fileError(QStringLiteral("无法打开数据库 %1：文件不存在").arg(shown(databaseFile)));
    // Held until the compacted copy is in place and purged: a station that
    // opens the database meanwhile waits and then opens the new file.
    db::UseLock sole;
    if (db::Status s = holdAlone(sole, databaseFile); !s)
        return db::fileError(QStringLiteral("压缩未进行，数据库未改动：%1").arg(s.message()));
    db::RunFile temp;
    if (db::Status s = temp.create(tempFolder); !s)
        return db::fileError(QStringLiteral("压缩未进行，数据库未改动：%1").arg(s.message()));
    {
        db::Database conn;
        if (db::Status s = conn.open(databaseFile, password, sole); !s)
            return db::fileError(QStringLiteral("无法打开数据库 %1：%2").arg(shown(databaseFile), s.message()));
        if (db::Status s = db::exportCheckedCopy(conn, temp.path(), password); !s)
            return db::fileError(QStringLiteral("压缩失败，数据库未改动：%1").arg(s.message()));
    }
    passed(u"copied");
    db::Status replaced = db::replaceWithCopy(temp.path(), databaseFile, true);
    temp.remove();
    if (!replaced)
        return db::fileError(QStringLiteral("压缩后的数据未能替换数据库，数据库未改动。%1").arg(replaced.message()));

    db::Database conn;
    db::Status opened = conn.open(databaseFile, password, sole);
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

db::Status backupTo(const QString& workSet, const QString& destination, const QString& password, QString* problem)
{
    if (problem)
        problem->clear();
    const QFileInfo work(workSet);
    if (!work.isFile())
        return db::fileError(QStringLiteral("数据库文件 %1 不存在").arg(shown(workSet)));
    // A copy put in place of the work set itself would cut every station
    // off the file it has open.
    if (QFileInfo(destination).exists() && QFileInfo(destination).canonicalFilePath() == work.canonicalFilePath())
        return db::fileError(QStringLiteral("不能把数据库 %1 备份到它自己上面，请另选一个文件。").arg(shown(workSet)));
    // Nothing to keep, and a good backup must not be replaced by it.
    if (work.size() == 0)
        return db::fileError(QStringLiteral("数据库未备份：%1")
                                 .arg(db::openFailureText(workSet, password, db::Error{db::Error::EmptyFile, 0, {}})));

    db::Database conn;
    const db::Status opened = conn.open(workSet, password);
    if (opened) {
        if (db::Status s = db::copyOpenDataSet(conn, destination, db::CopyTarget::Replace); !s)
            return s;
        conn.close();
        // The copy is checked rather than the work set: the stations go on
        // meanwhile, and the copy holds the same bytes.
        if (db::Status s = db::checkWorkSetCopy(destination, password); !s && problem)
            *problem = s.message();
        return {};
    }
    if (db::isBusy(opened.error()))
        return db::fileError(
            QStringLiteral("数据库未备份：%1").arg(db::openFailureText(workSet, password, opened.error())));

    // No station can open it to write into it; no compaction or restore may
    // replace it while it is read.
    db::UseLock use;
    if (db::Status s = use.acquire(workSet, db::UseLock::Kind::Shared, db::Database::openBusyTimeout()); !s)
        return db::fileError(QStringLiteral("数据库未备份：%1").arg(db::openFailureText(workSet, password, s.error())));
    if (db::Status s = db::replaceWithCopy(workSet, destination, false); !s)
        return s;
    if (problem)
        *problem = db::openFailureText(workSet, password, opened.error());
    return {};
}

db::Status restoreFrom(const QString& source, const QString& workSet, const QString& password, QString* keptAs)
{
    if (keptAs)
        keptAs->clear();
    if (!QFileInfo(source).isFile())
        return db::fileError(QStringLiteral("文件 %1 不存在\n数据库未恢复。").arg(shown(source)));
    // The whole file is read: a damaged copy must never replace a good
    // work set.
    if (db::Status s = db::checkWorkSetCopy(source, password); !s)
        return db::fileError(s.message() + QStringLiteral("\n数据库未恢复。"));
    // No station may write into the old file while it is replaced, nor
    // keep working on it afterwards.
    db::UseLock sole;
    if (db::Status s = holdAlone(sole, workSet); !s)
        return db::fileError(s.message() + QStringLiteral("\n数据库未恢复。"));
    return db::replaceKeepingOld(source, workSet, keptAs);
}

void setCompactionStepHook(std::function<void(QStringView)> hook)
{
    stepHook() = std::move(hook);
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
