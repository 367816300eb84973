#pragma once
// The maintenance tool's work on the database file, apart from its windows:
// which file it works on, compaction, backup and restore, and the clearing
// of old records. Every function opens what it needs and closes it again.
#include "db/result.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>

namespace db {
class Database;
}

namespace vostrel {

// The data folder zelmo under the program folder, and its files.
QString dataFolder(const QString& programFolder);
QString workSetFile(const QString& programFolder);  // zelmo/keln.kld
// The file the tool compacts, clears and upgrades: zelmo/Keln.mdb when it
// exists, else the work set.
QString databaseFile(const QString& programFolder);
// Holds the database for itself (no other station or program may have it
// open), copies it into a temporary file of its own in `tempFolder` (the
// program folder) keyed with the same password, checks the copy, puts it
// in place of the database and removes the temporary file, then deletes
// the broken rows (purgeBrokenRows) before it lets the database go.
// Refused, with the database untouched, while another program has the
// database open, or while a temporary file that an interrupted run left
// lies in `tempFolder` (the message names it and says what to do). The
// database is replaced only by a complete, checked copy. The error says
// what failed.
db::Status compactAndRepair(const QString& databaseFile, const QString& tempFolder, const QString& password);

// Deletes orders without an order number and order lines without a product
// name. Returns a description of each delete that failed.
QStringList purgeBrokenRows(db::Database& conn);

// Copies the work set to `destination`, replacing a file of that name only
// once the copy is complete; no compaction or restore replaces the work set
// meanwhile. A work set that opens is copied under the engine's read lock,
// so that no station commits halfway through; one that does not (damaged,
// or keyed otherwise) is copied as its bytes all the same: it may be all
// there is of the office's data. Whatever makes the copy no sound data set
// of the system is said in `problem` (empty for a sound one). Refused for a
// missing or empty (0-byte) work set and for the work set itself as the
// destination.
db::Status backupTo(const QString& workSet, const QString& destination, const QString& password,
                    QString* problem = nullptr);

// Puts a copy of `source` in place of the work set after checking that it
// opens with the password, holds the system's tables and reads whole,
// holding the work set for itself until the copy is in place; refused
// while another station or program has the work set open. The work set it
// replaces is kept beside it under a name that says when (`keptAs`; see
// db::replaceKeepingOld). A refused or failed restore leaves the work set
// as it was.
db::Status restoreFrom(const QString& source, const QString& workSet, const QString& password,
                       QString* keptAs = nullptr);

// Test hook: called at named points of a compaction ("copied": the checked
// copy lies in the temporary file, the database not yet replaced), so a
// test can stop the process there. An empty function removes it.
void setCompactionStepHook(std::function<void(QStringView step)> hook);

// The default cut-offs of the clearing window on `today`: delivery data up
// to the same day a year ago, call records up to a week ago.
struct ClearingDefaults {
    QDate deliveryCutoff;
    QDate callCutoff;
};
ClearingDefaults clearingDefaults(const QDate& today);

// A cut-off as typed: a date (midnight at its start) or a date and time.
// No value for an empty or unreadable text.
std::optional<QDateTime> parseCutoff(const QString& text);

struct ClearingResult {
    db::Status opened;      // the database file could not be opened
    QStringList failures;   // the deletes that failed, described
    bool ok() const { return opened.ok() && failures.isEmpty(); }
};

// Deletes the orders and order lines dated at or before `deliveryCutoff`,
// the call and enquiry records at or before `callCutoff` (a missing cut-off
// deletes nothing of its kind), then the broken rows. Each delete stands on
// its own: one that fails does not stop the next.
ClearingResult clearOldRecords(const QString& databaseFile, const QString& password,
                               const std::optional<QDateTime>& deliveryCutoff,
                               const std::optional<QDateTime>& callCutoff);

} // namespace vostrel
