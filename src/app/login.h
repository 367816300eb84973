#pragma once
// The log-in's rules apart from its window: which data set it opens, the
// operator list, the purge of old call recordings, the operator's check and
// the shared variables a successful log-in fills.
#include "app/module1.h"
#include "db/database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace platform {
class SingleInstance;
}

namespace app::login {

// The work set or the practice set under the program folder, without the
// work mode applied.
QString dataSetConnStr(bool practiceSet, const QString& programFolder);

// The single row of station settings (the first row when there are more).
std::optional<db::Row> readDriveInfo(db::Database& conn);

// Why a data set could not be read: the file and the engine's error.
struct OpenProblem {
    QString file;
    db::Error error;
};

// Every operator name in table order; `ok` tells an empty table from a
// failed read.
QStringList operatorNames(db::Database& conn, bool* ok = nullptr);
// The same on a connection of its own; empty, with the reason in `problem`,
// when the file cannot be opened or read.
QStringList operatorNames(const QString& connStr, std::optional<OpenProblem>* problem = nullptr);

// The recording folder: RecPath when that folder exists, else WavFile/
// under the program folder.
QString recordingFolder(const QString& recPath, const QString& programFolder);

// The last day whose calls lose their recordings: today less DelRecDay
// days. No day when DelRecDay is missing or not a whole number of days.
std::optional<QDate> purgeCutoff(const QVariant& delRecDay, const QDate& today);

struct PurgeResult {
    int unlinked = 0;      // calls whose link was cleared
    int filesDeleted = 0;  // recording files removed from the folder
};
// Clears the recording link of every call made at or before midnight at the
// start of `cutoff`; the file itself is removed only when the link is a bare
// file name, so a stored value can never reach outside the folder.
PurgeResult purgeRecordings(db::Database& conn, const QString& folder, const QDate& cutoff);
bool isBareFileName(const QString& name);

struct StartupResult {
    QStringList operators;
    // Set when the work set or its operators could not be read; nothing is
    // then written to it (no purge).
    std::optional<OpenProblem> problem;
    bool openFailed() const { return problem.has_value(); }
    PurgeResult purged;
};
// What the log-in window does when it opens: the work set (or the server's
// in workstation mode) into ConnStr, RecordCallsFlag, the operator list and
// the purge.
StartupResult startUp(Module1& vars, const QString& programFolder, const QDate& today);

enum class Outcome { LoggedIn, EmptyName, NoSuchUser, WrongPassword, CannotOpen };
// Checks the operator on the chosen set and, when he gets in, fills the
// shared variables and holds the data set in ConnStr for the session
// (SessionHold, letting go of one held before). A failed attempt may already
// have set ConnStr, CustomerPictureFolder and OutsideLinePrefix, and keeps
// the hold it found. CannotOpen: the data set could not be opened or read
// (why in `problem`); nothing was written.
Outcome logIn(Module1& vars, bool practiceSet, const QString& name, const QString& password,
              const QString& programFolder, std::optional<OpenProblem>* problem = nullptr);

} // namespace app::login
