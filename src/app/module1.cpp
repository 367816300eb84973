/*
 * Holds the program's single Module1 and the procedures around it: the shared connection built
 * from ConnStr, separate connections for callers, the operator's message for a failed open, the
 * rights string, and the data set file paths. Both OpenConn and openConnection parse the
 * connection string first and refuse an invalid one before the engine is touched.
 */
#include "app/module1.h"

#include "db/connstr.h"
#include "platform/dateformats.h"
#include "platform/settings.h"

#include <QDir>
#include <QFileInfo>

namespace app {

Module1& shared()
{
    static Module1 vars;
    return vars;
}

void resetShared()
{
    // Assigning a default-constructed Module1 replaces every field with its default, including
    // Conn and SessionHold.
    shared() = Module1();
}

db::DatabasePtr openConnection(const QString& connStr, db::Status* status)
{
    const db::ConnectionInfo info = db::parseConnStr(connStr);
    auto conn = std::make_shared<db::Database>();
    db::Status s = info.valid ? conn->open(info.dataSource, info.password)
                              : db::Status(db::Error{db::Error::NotOpen, 0, QStringLiteral("no data source")});
    if (status)
        *status = s;
    // The status is written even on success, so a caller may read it either way; the pointer is
    // null exactly when the open failed.
    return s ? conn : nullptr;
}

db::Status OpenConn()
{
    Module1& m = shared();
    // The previous connection is released when no handler holds it anymore.
    m.Conn = std::make_shared<db::Database>();
    const db::ConnectionInfo info = db::parseConnStr(m.ConnStr);
    if (!info.valid)
        return db::Error{db::Error::NotOpen, 0, QStringLiteral("no data source")};
    return m.Conn->open(info.dataSource, info.password);
}

QString connectionProblemText(const db::Error& error, const QString& file)
{
    const QString shown = QDir::toNativeSeparators(file);
    // The checks run from the most specific cause to the least: busy, empty file, missing tables,
    // damaged file or wrong password, then a missing file. Only the final case falls back to the
    // engine's bare message, and the backup folder is looked up only for the three cases that
    // mention it.
    if (db::isBusy(error))
        return QStringLiteral("数据库文件 %1 正被其他工作站使用，请稍后再试。").arg(shown);
    const QString bak = QDir::toNativeSeparators(platform::programPath(QStringLiteral("bak")));
    if (db::isEmptyFile(error))
        return QStringLiteral("无法打开数据库文件 %1：文件是空的（0 字节），不是数据库。\n"
                              "可以运行维护工具 Vostrel，用“数据恢复”从备份文件夹 %2 恢复最近的备份。")
            .arg(shown, bak);
    if (error.code == db::Error::NoSuchTable)
        return QStringLiteral("无法打开数据库文件 %1：它不是本系统的数据库（%2）。\n"
                              "可以运行维护工具 Vostrel，用“数据恢复”从备份文件夹 %3 恢复最近的备份。")
            .arg(shown, error.message, bak);
    if (db::isNotADatabase(error))
        return QStringLiteral("无法打开数据库文件 %1：文件已损坏，或者数据库密码不对（%2）。\n"
                              "可以运行维护工具 Vostrel，用“数据恢复”从备份文件夹 %3 恢复最近的备份。")
            .arg(shown, error.message, bak);
    // A NotOpen error and an absent file both read as "not found".
    if (error.code == db::Error::NotOpen || !QFileInfo::exists(file))
        return QStringLiteral("找不到数据库文件 %1。").arg(shown);
    return QStringLiteral("无法打开数据库文件 %1：%2").arg(shown, error.message);
}

void CloseConn()
{
    Module1& m = shared();
    if (m.Conn)
        m.Conn->close();
    m.Conn.reset();
}

void EndSession()
{
    shared().SessionHold.release();
}

void SetDateFormats()
{
    using platform::DateFormatItem;
    platform::setDateFormat(DateFormatItem::ShortDate, QStringLiteral("yyyy-MM-dd"));
    platform::setDateFormat(DateFormatItem::LongDate, QStringLiteral("yyyy-MM-dd"));
    platform::setDateFormat(DateFormatItem::Time, QStringLiteral("HH:mm:ss"));
}

QString BuildRights(const db::Row& user)
{
    static const char* const keys[][2] = {
        {"per", "permission"}, {"e_cust", "e_cust"}, {"e_conn", "e_conn"}, {"e_sals", "e_sals"},
        {"d_cust", "d_cust"},  {"d_conn", "d_conn"}, {"d_sals", "d_sals"}, {"b_rept", "b_rept"},
        {"a_chan", "a_chan"},  {"b_work", "b_work"}, {"b_cust", "b_cust"},
    };
    QString rights;
    for (const auto& key : keys) {
        const QVariant v = user.value(QString::fromLatin1(key[1]));
        // Each pair adds "short=value;" and a null column gives an empty value. A row with only
        // permission 1 set gives "per=1;e_cust=;e_conn=;…;b_cust=;".
        rights += QLatin1String(key[0]) + QLatin1Char('=') + (v.isNull() ? QString() : v.toString()) + QLatin1Char(';');
    }
    return rights;
}

bool HasRight(const QString& rights, const QString& key)
{
    // For "e_cust" this searches for "e_cust=1;" anywhere in the string, so a 0, an empty value or
    // a null never grants the right.
    return rights.contains(key + QStringLiteral("=1;"), Qt::CaseSensitive);
}

bool IsAdministrator(const QString& rights)
{
    return HasRight(rights, QStringLiteral("per"));
}

QString connStrFor(const QString& databaseFile)
{
    return db::buildConnStr(databaseFile, platform::databasePassword());
}

QString workSetFile(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("zelmo/keln.kld"));
}

QString practiceSetFile(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("zelmo/学习库.kld"));
}

QString workPathSetFile(const QString& workPath)
{
    return QDir(workPath).filePath(QStringLiteral("keln.kld"));
}

QString smsFile(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("zelmo/SMS.mdb"));
}

} // namespace app
