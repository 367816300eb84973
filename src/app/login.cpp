#include "app/login.h"

#include "db/connstr.h"
#include "db/dates.h"
#include "db/schema.h"
#include "platform/numtext.h"
#include "platform/passwords.h"
#include "platform/singleinstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <limits>
#include <utility>

namespace app::login {

namespace {

const QString kWorkstationMode = QStringLiteral("1");

// A whole number read the way the old windows converted text and numbers
// into their integer variables; what does not fit gives 0.
template <class Int>
Int toWhole(const QVariant& value)
{
    if (value.isNull())
        return 0;
    const std::optional<double> n = platform::parseNumber(value.toString());
    if (!n)
        return 0;
    const double rounded = platform::roundHalfEven(*n);
    if (rounded < std::numeric_limits<Int>::min() || rounded > std::numeric_limits<Int>::max())
        return 0;
    return Int(rounded);
}

// A stored value, or the default when the row holds nothing there (no
// value, or only blanks).
QVariant orDefault(const QVariant& stored, const QVariant& fallback)
{
    if (stored.isNull() || stored.toString().trimmed().isEmpty())
        return fallback;
    return stored;
}

QVariant layoutDefault(const char16_t* column)
{
    for (const db::LayoutDefault& d : db::operatorLayoutDefaults()) {
        if (QStringView(column) == QLatin1String(d.column))
            return d.value;
    }
    return QVariant();
}

bool isWorkstation(const db::Row& driveInfo)
{
    return driveInfo.text(u"workmodel") == kWorkstationMode;
}

QString workstationConnStr(const db::Row& driveInfo)
{
    return connStrFor(workPathSetFile(driveInfo.text(u"workpath")));
}

std::optional<db::Row> driveInfoOf(const QString& connStr)
{
    db::DatabasePtr conn = openConnection(connStr);
    if (!conn)
        return std::nullopt;
    return readDriveInfo(*conn);
}

OpenProblem problemOf(const QString& connStr, const db::Error& error)
{
    return OpenProblem{db::parseConnStr(connStr).dataSource, error};
}

// Opens the data set of a connection string; null with the reason when it
// cannot be opened. A file without the system's tables is no data set of
// the system: nothing is read from it or written into it.
db::DatabasePtr openDataSet(const QString& connStr, std::optional<OpenProblem>* problem)
{
    db::Status status;
    db::DatabasePtr conn = openConnection(connStr, &status);
    if (conn) {
        if (const QStringList missing = db::missingSystemTables(*conn); !missing.isEmpty()) {
            status = db::Error{db::Error::NoSuchTable, 0,
                               QStringLiteral("缺少表：%1").arg(missing.join(QStringLiteral("、")))};
            conn.reset();
        }
    }
    if (!conn && problem)
        *problem = problemOf(connStr, status.error());
    return conn;
}

} // namespace

QString dataSetConnStr(bool practiceSet, const QString& programFolder)
{
    return connStrFor(practiceSet ? practiceSetFile(programFolder) : workSetFile(programFolder));
}

std::optional<db::Row> readDriveInfo(db::Database& conn)
{
    auto row = conn.queryOne(QStringLiteral("SELECT * FROM DriveInfo ORDER BY rowid LIMIT 1"));
    if (!row)
        return std::nullopt;
    return *row;
}

namespace {

db::Result<QStringList> readOperatorNames(db::Database& conn)
{
    auto rows = conn.query(QStringLiteral("SELECT user_name FROM sys_user ORDER BY rowid"));
    if (!rows)
        return rows.error();
    QStringList names;
    for (const db::Row& r : *rows)
        names.append(r.text(u"user_name"));
    return names;
}

} // namespace

QStringList operatorNames(db::Database& conn, bool* ok)
{
    db::Result<QStringList> names = readOperatorNames(conn);
    if (ok)
        *ok = names.ok();
    return names ? *names : QStringList();
}

QStringList operatorNames(const QString& connStr, std::optional<OpenProblem>* problem)
{
    if (problem)
        problem->reset();
    db::DatabasePtr conn = openDataSet(connStr, problem);
    if (!conn)
        return {};
    db::Result<QStringList> names = readOperatorNames(*conn);
    if (!names) {
        if (problem)
            *problem = problemOf(connStr, names.error());
        return {};
    }
    return *names;
}

QString recordingFolder(const QString& recPath, const QString& programFolder)
{
    // An empty RecPath names no folder; QDir would take it for the current one.
    if (!recPath.isEmpty() && QFileInfo(recPath).isDir())
        return recPath;
    return QDir(programFolder).filePath(QStringLiteral("WavFile")) + QLatin1Char('/');
}

std::optional<QDate> purgeCutoff(const QVariant& delRecDay, const QDate& today)
{
    if (delRecDay.isNull())
        return std::nullopt;
    const std::optional<double> days = platform::parseNumber(delRecDay.toString());
    if (!days || std::floor(*days) != *days || std::fabs(*days) > 1e6)
        return std::nullopt;
    const QDate cutoff = today.addDays(-qint64(*days));
    if (!cutoff.isValid())
        return std::nullopt;
    return cutoff;
}

bool isBareFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QLatin1String("..")) && name != QLatin1String(".");
}

PurgeResult purgeRecordings(db::Database& conn, const QString& folder, const QDate& cutoff)
{
    PurgeResult result;
    auto rows = conn.query(QStringLiteral("SELECT LD_ID, WavFile FROM LDKH WHERE RQ <= ? AND TRIM(WavFile) <> '' "
                                          "ORDER BY LD_ID"),
                           {db::dateText(cutoff)});
    if (!rows || rows->isEmpty())
        return result;

    // The links go first, in one transaction: a file is removed only once
    // no call points at it anymore, and a file that cannot be removed still
    // loses its link.
    {
        db::Transaction tx(conn);
        if (!tx.ok())
            return result;
        for (const db::Row& r : *rows) {
            auto changed = conn.exec(QStringLiteral("UPDATE LDKH SET WavFile = '' WHERE LD_ID = ?"),
                                     {r.value(u"LD_ID")});
            if (!changed)
                return result;
        }
        if (!tx.commit())
            return result;
    }
    result.unlinked = int(rows->size());

    const QDir dir(folder);
    for (const db::Row& r : *rows) {
        const QString name = r.text(u"WavFile");
        if (isBareFileName(name) && QFile::remove(dir.filePath(name)))
            ++result.filesDeleted;
    }
    return result;
}

StartupResult startUp(Module1& vars, const QString& programFolder, const QDate& today)
{
    StartupResult result;
    QVariant delRecDay;

    vars.ConnStr = dataSetConnStr(false, programFolder);
    {
        db::DatabasePtr local = openDataSet(vars.ConnStr, &result.problem);
        if (!local)
            return result;
        auto info = local->queryOne(QStringLiteral("SELECT * FROM DriveInfo ORDER BY rowid LIMIT 1"));
        if (!info) {
            result.problem = problemOf(vars.ConnStr, info.error());
            return result;
        }
        if (info->has_value()) {
            const db::Row& row = **info;
            if (isWorkstation(row))
                vars.ConnStr = workstationConnStr(row);
            delRecDay = row.value(u"DelRecDay");
            vars.RecordCallsFlag = row.text(u"RecordFlag");
        }
    }

    db::DatabasePtr conn = openDataSet(vars.ConnStr, &result.problem);
    if (!conn)
        return result;
    db::Result<QStringList> names = readOperatorNames(*conn);
    if (!names) {
        result.problem = problemOf(vars.ConnStr, names.error());
        // A file that cannot even list its operators is not written to.
        return result;
    }
    result.operators = *names;

    if (const std::optional<QDate> cutoff = purgeCutoff(delRecDay, today)) {
        const std::optional<db::Row> info = readDriveInfo(*conn);
        const QString folder = recordingFolder(info ? info->text(u"RecPath") : QString(), programFolder);
        result.purged = purgeRecordings(*conn, folder, *cutoff);
    }
    return result;
}

Outcome logIn(Module1& vars, bool practiceSet, const QString& name, const QString& password,
              const QString& programFolder, std::optional<OpenProblem>* problem)
{
    std::optional<OpenProblem> ignored;
    if (!problem)
        problem = &ignored;
    problem->reset();
    // Only the work set follows a workstation's redirect: the practice set
    // is always the local file, whatever its own station row says.
    vars.ConnStr = dataSetConnStr(practiceSet, programFolder);
    if (std::optional<db::Row> info = driveInfoOf(vars.ConnStr)) {
        if (!practiceSet && isWorkstation(*info)) {
            vars.ConnStr = workstationConnStr(*info);
            QString pictures = info->text(u"workpath");
            pictures.replace(QStringLiteral("zelmo$"), QStringLiteral("khPic"), Qt::CaseSensitive);
            vars.CustomerPictureFolder = pictures;
        } else {
            vars.CustomerPictureFolder.clear();
        }
    }

    const QString typedName = name.trimmed();
    if (typedName.isEmpty())
        return Outcome::EmptyName;

    db::DatabasePtr conn = openDataSet(vars.ConnStr, problem);
    if (!conn)
        return Outcome::CannotOpen;
    if (std::optional<db::Row> info = readDriveInfo(*conn)) {
        if (!practiceSet && isWorkstation(*info))
            vars.ConnStr = workstationConnStr(*info);
        vars.OutsideLinePrefix = info->text(u"OutLine");
    }

    // The column compares without letter case; the first account of a
    // name shared by several is the one that logs in.
    auto found = conn->queryOne(QStringLiteral("SELECT * FROM sys_user WHERE user_name = ? ORDER BY rowid LIMIT 1"),
                                {typedName});
    if (!found) {
        *problem = problemOf(vars.ConnStr, found.error());
        return Outcome::CannotOpen;
    }
    if (!found->has_value())
        return Outcome::NoSuchUser;
    const db::Row user = **found;

    const QString stored = user.text(u"User_pwd");
    const QString typedPassword = password.trimmed();
    if (!platform::verifyPassword(stored, typedPassword))
        return Outcome::WrongPassword;

    // The operator is in: the data set counts as open at this station from
    // now on, taken up while this connection still holds it, so that no
    // compaction or restore slips in before the main window opens it.
    db::UseLock session;
    if (db::Status s = session.acquire(db::parseConnStr(vars.ConnStr).dataSource, db::UseLock::Kind::Shared,
                                       db::Database::openBusyTimeout());
        !s) {
        *problem = problemOf(vars.ConnStr, s.error());
        return Outcome::CannotOpen;
    }
    vars.SessionHold = std::move(session);

    vars.UserName = user.text(u"user_name");
    vars.UserRights = BuildRights(user);
    static const std::pair<const char16_t*, qint16 UserLayoutVars::*> twips[] = {
        {u"pctVerWidth", &UserLayoutVars::pctVerWidth},   {u"pctHorTop", &UserLayoutVars::pctHorTop},
        {u"Dg1heigh", &UserLayoutVars::Dg1heigh},         {u"Dg2heigh", &UserLayoutVars::Dg2heigh},
        {u"DG2ColSJwith", &UserLayoutVars::DG2ColSJwith}, {u"DG2ColKHwith", &UserLayoutVars::DG2ColKHwith},
        {u"DG2ColTelwith", &UserLayoutVars::DG2ColTelwith}, {u"DG2ColDzwith", &UserLayoutVars::DG2ColDzwith},
        {u"DG1ColKHwith", &UserLayoutVars::DG1ColKHwith}, {u"DG1ColDZwith", &UserLayoutVars::DG1ColDZwith},
    };
    // An operator whose row holds no layout (one added before the columns
    // had defaults) starts from the defaults, never from 0: zero-sized panes
    // and black bars would leave him no usable window.
    for (const auto& [column, field] : twips)
        vars.UserLayout.*field = toWhole<qint16>(orDefault(user.value(QStringView(column)), layoutDefault(column)));
    const auto valueOf = [&user](const char16_t* name, const char* fallback) {
        return orDefault(user.value(QStringView(name)), QString::fromLatin1(fallback));
    };
    vars.UserLayout.menucolor = toWhole<qint32>(valueOf(u"menucolor", db::kDefaultMenuColor));
    vars.UserLayout.toolcolor = toWhole<qint32>(valueOf(u"toolcolor", db::kDefaultToolColor));
    vars.Winsize = valueOf(u"Winsize", db::kDefaultWinsize).toString();

    if (!stored.isEmpty() && !platform::isPasswordHash(stored)) {
        // An earlier release kept the password in clear: keep its hash from now on.
        const QString hash = platform::hashPassword(typedPassword);
        // Should the write fail, the clear password stays and the next
        // log-in tries again; the operator is in either way.
        if (!hash.isEmpty())
            (void)conn->exec(QStringLiteral("UPDATE sys_user SET User_pwd = ? WHERE User_id = ?"),
                             {hash, user.value(u"User_id")});
    }

    const std::optional<db::Row> station = driveInfoOf(vars.ConnStr);
    vars.RecordingFolder = recordingFolder(station ? station->text(u"RecPath") : QString(), programFolder);
    vars.OrderTimeLimit = station ? toWhole<qint16>(station->value(u"OrderSX")) : qint16(0);
    vars.PointsRate = station ? station->toDouble(u"JFDW") : 0.0;
    return Outcome::LoggedIn;
}

} // namespace app::login
