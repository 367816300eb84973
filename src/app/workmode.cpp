/*
 * Reads and writes the work mode and work path held in the DriveInfo table of the program folder's
 * local work-set database, and checks whether a share path holds a database with a sys_user table.
 * Each call opens its own connection through openConnection and connStrFor.
 */
#include "app/workmode.h"

#include "app/login.h"
#include "app/module1.h"

namespace app::workmode {

namespace {

db::DatabasePtr openLocalWorkSet(const QString& programFolder)
{
    return openConnection(connStrFor(workSetFile(programFolder)));
}

} // namespace

std::optional<Setting> read(const QString& programFolder)
{
    db::DatabasePtr conn = openLocalWorkSet(programFolder);
    if (!conn)
        return std::nullopt;
    const std::optional<db::Row> row = login::readDriveInfo(*conn);
    if (!row)
        return std::nullopt;
    return Setting{row->text(u"workmodel"), row->text(u"workpath")};
}

SaveOutcome save(const QString& programFolder, const QString& mode, const QString& path)
{
    const bool workstation = mode == QLatin1String(kWorkstation);
    const QString share = path.trimmed();
    // Only workstation mode needs a path; a blank or all-space path fails before any database is
    // opened.
    if (workstation && share.isEmpty())
        return SaveOutcome::EmptyPath;
    db::DatabasePtr conn = openLocalWorkSet(programFolder);
    if (!conn)
        return SaveOutcome::Failed;
    // An empty mode writes nothing and reports Saved only when the DriveInfo row can be read.
    if (mode.isEmpty())
        return login::readDriveInfo(*conn) ? SaveOutcome::Saved : SaveOutcome::Failed;

    // Both updates touch only the row with the lowest rowid.
    const QString first = QStringLiteral("rowid = (SELECT rowid FROM DriveInfo ORDER BY rowid LIMIT 1)");
    auto stored = workstation
                      ? conn->exec(QStringLiteral("UPDATE DriveInfo SET workmodel = ?, workpath = ? WHERE ") + first,
                                   {mode, share})
                      : conn->exec(QStringLiteral("UPDATE DriveInfo SET workmodel = ? WHERE ") + first, {mode});
    // Saved needs a successful exec whose result equals 1; anything else is Failed.
    return stored && *stored == 1 ? SaveOutcome::Saved : SaveOutcome::Failed;
}

bool testShare(const QString& path)
{
    const QString share = path.trimmed();
    if (share.isEmpty())
        return false;
    db::DatabasePtr conn = openConnection(connStrFor(workPathSetFile(share)));
    // A share counts as usable only when its database opens and has a sys_user table.
    return conn && conn->tableExists(QStringLiteral("sys_user"));
}

} // namespace app::workmode
