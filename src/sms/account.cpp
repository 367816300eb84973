/*
 * Stores and reads the SMS gateway account, kept in the first SMSSET row of an SMS.mdb file, and
 * the StarSMS flag, kept in the first DriveInfo row of a work set, and turns their failures into
 * operator messages. saveSettings checks the trimmed name and password, writes the account, lets
 * go of SMS.mdb, then opens the work set and writes the flag. changePassword reads the stored
 * password and writes the new one inside one transaction. SMS.mdb is opened here through
 * openSmsFile, which also tightens the file's permissions after it opens. A step that fails
 * returns a Problem that carries its kind, the engine error and the file it concerns.
 */
#include "sms/account.h"

#include "app/module1.h"
#include "db/connstr.h"
#include "db/writer.h"
#include "platform/settings.h"

#include <QDir>

namespace sms {

namespace {

// Both updates aim at the first row by rowid, the same row the reads pick with ORDER BY rowid
// LIMIT 1, so any later rows are never touched.
const QString kFirstAccountRow = QStringLiteral("rowid = (SELECT rowid FROM SMSSET ORDER BY rowid LIMIT 1)");
const QString kFirstSettingsRow = QStringLiteral("rowid = (SELECT rowid FROM DriveInfo ORDER BY rowid LIMIT 1)");

Problem problem(Problem::Kind kind, const db::Error& error, const QString& file)
{
    return Problem{kind, error, file};
}

} // namespace

QString localSmsFile()
{
    return app::smsFile(platform::programFolder());
}

QString localWorkSetFile()
{
    return app::workSetFile(platform::programFolder());
}

db::DatabasePtr openSmsFile(const QString& file, db::Status* status)
{
    db::DatabasePtr conn = app::openConnection(db::buildConnStr(file, QString()), status);
    // The file holds the gateway password in clear: one that an older
    // install left open to others is closed to them now; the group keeps
    // its access, for the other stations and the sender. A folder that
    // keeps no permissions (a share) leaves it as it is.
    if (conn)
        platform::keepFromOthers(file);
    return conn;
}

db::Result<std::optional<GatewayAccount>> readAccount(db::Database& sms)
{
    auto row = sms.queryOne(QStringLiteral("SELECT ComID, RegNO, RegPass FROM SMSSET ORDER BY rowid LIMIT 1"));
    if (!row)
        return row.error();
    // An empty table is a successful read with no value, kept apart from a read error; callers
    // report it as NoAccountRow.
    if (!row->has_value())
        return std::optional<GatewayAccount>();
    const db::Row& r = **row;
    return std::optional<GatewayAccount>(GatewayAccount{r.text(u"ComID"), r.text(u"RegNO"), r.text(u"RegPass")});
}

db::Result<bool> readStartSender(db::Database& workSet)
{
    auto flag = workSet.scalar(QStringLiteral("SELECT StarSMS FROM DriveInfo ORDER BY rowid LIMIT 1"));
    if (!flag)
        return flag.error();
    // Only the exact text "1" means true; "0", an empty text or "1 " with a space all read as
    // false.
    return db::textOf(*flag) == QLatin1String("1");
}

QString problemText(const Problem& problem)
{
    // The native separators go only into the messages built here; connectionProblemText is handed
    // the path unchanged.
    const QString file = QDir::toNativeSeparators(problem.file);
    switch (problem.kind) {
    case Problem::None:
        return QString();
    case Problem::SmsFile:
    case Problem::WorkSetFile:
        return app::connectionProblemText(problem.error, problem.file);
    case Problem::NoAccountRow:
        return QStringLiteral("短讯数据库 %1 中没有网关帐户记录。").arg(file);
    case Problem::NoSettingsRow:
        return QStringLiteral("数据库 %1 中没有站点设置记录。").arg(file);
    case Problem::ReadWrite:
    case Problem::StartFlag:
        // A busy file, such as one locked by another station, gets the shared connection message
        // instead of the raw engine text.
        if (db::isBusy(problem.error))
            return app::connectionProblemText(problem.error, problem.file);
        return QStringLiteral("数据库文件 %1 读写失败：%2").arg(file, problem.error.message);
    }
    // Reached only when kind holds a value outside the enum.
    return QString();
}

SaveResult saveSettings(const QString& smsFile, const QString& workSetConnStr, const GatewayAccount& typed,
                        bool startSender)
{
    // The trimmed values are what gets stored, so " abc " is saved as "abc"; ComID may stay blank,
    // but the name and password may not.
    const GatewayAccount account{typed.ComID.trimmed(), typed.RegNO.trimmed(), typed.RegPass.trimmed()};
    if (account.RegNO.isEmpty())
        return {SaveOutcome::EmptyName, {}};
    if (account.RegPass.isEmpty())
        return {SaveOutcome::EmptyPassword, {}};

    db::Status opened;
    db::DatabasePtr sms = openSmsFile(smsFile, &opened);
    if (!sms)
        return {SaveOutcome::Failed, problem(Problem::SmsFile, opened.error(), smsFile)};
    auto written = db::updateRows(*sms,
                                  QStringLiteral("SMSSET"),
                                  {{QStringLiteral("ComID"), account.ComID},
                                   {QStringLiteral("RegNO"), account.RegNO},
                                   {QStringLiteral("RegPass"), account.RegPass}},
                                  kFirstAccountRow);
    if (!written)
        return {SaveOutcome::Failed, problem(Problem::ReadWrite, written.error(), smsFile)};
    // The file ships with its one row and the program never adds one.
    if (written->rowsChanged == 0)
        return {SaveOutcome::Failed, problem(Problem::NoAccountRow, {}, smsFile)};
    // SMS.mdb is let go before the work set is opened; the account written above stays even if the
    // flag step below fails.
    sms.reset();

    // The path is parsed out of the connection string only to name the file in a Problem.
    const QString workSet = db::parseConnStr(workSetConnStr).dataSource;
    db::Status workSetOpened;
    db::DatabasePtr conn = app::openConnection(workSetConnStr, &workSetOpened);
    if (!conn)
        return {SaveOutcome::Failed, problem(Problem::WorkSetFile, workSetOpened.error(), workSet)};
    // The flag is stored as the text "1" or "0", the form readStartSender compares against.
    auto flag = db::updateRows(*conn, QStringLiteral("DriveInfo"),
                               {{QStringLiteral("StarSMS"), startSender ? QStringLiteral("1") : QStringLiteral("0")}},
                               kFirstSettingsRow);
    if (!flag)
        return {SaveOutcome::Failed, problem(Problem::StartFlag, flag.error(), workSet)};
    if (flag->rowsChanged == 0)
        return {SaveOutcome::Failed, problem(Problem::NoSettingsRow, {}, workSet)};
    return {SaveOutcome::Saved, {}};
}

ChangeResult changePassword(const QString& smsFile, const QString& oldPassword, const QString& newPassword,
                            const QString& confirmation)
{
    const QString confirmed = confirmation.trimmed();
    // The mismatch is caught before any file is opened. After this check the trimmed confirmation
    // equals the trimmed new password, so it is the value that gets stored.
    if (newPassword.trimmed() != confirmed)
        return {ChangeOutcome::NewPasswordsDiffer, {}};

    db::Status opened;
    db::DatabasePtr sms = openSmsFile(smsFile, &opened);
    if (!sms)
        return {ChangeOutcome::Failed, problem(Problem::SmsFile, opened.error(), smsFile)};
    // The check and the write hold the file together, so a change made at
    // another station in between is not overwritten unchecked.
    db::Transaction tx(*sms);
    if (!tx.ok())
        return {ChangeOutcome::Failed, problem(Problem::ReadWrite, tx.status().error(), smsFile)};
    auto account = readAccount(*sms);
    if (!account)
        return {ChangeOutcome::Failed, problem(Problem::ReadWrite, account.error(), smsFile)};
    if (!account->has_value())
        return {ChangeOutcome::Failed, problem(Problem::NoAccountRow, {}, smsFile)};
    // The stored password is compared as read, without trimming, while the typed old one is
    // trimmed.
    if (oldPassword.trimmed() != (*account)->RegPass)
        return {ChangeOutcome::WrongOldPassword, {}};
    auto written = db::updateRows(*sms, QStringLiteral("SMSSET"), {{QStringLiteral("RegPass"), confirmed}},
                                  kFirstAccountRow);
    if (!written)
        return {ChangeOutcome::Failed, problem(Problem::ReadWrite, written.error(), smsFile)};
    if (db::Status s = tx.commit(); !s)
        return {ChangeOutcome::Failed, problem(Problem::ReadWrite, s.error(), smsFile)};
    return {ChangeOutcome::Changed, {}};
}

} // namespace sms
