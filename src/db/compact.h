#pragma once
// Copies of a whole database file: a compacted copy written by the engine
// (keyed like its source), a byte copy put in place only once complete, and
// the check that a copy opens with the password and reads whole. Keln's
// backups and restore and Vostrel's compaction, backup and restore all
// build on these.
#include "db/result.h"

#include <QString>

namespace db {

class Database;

// An error of the file work below (and of its callers'), with its message.
Error fileError(const QString& message);

// The rollback journal beside a database file.
QString journalOf(const QString& file);

// Exports the open database into `target`, an existing empty file, keyed
// with `key`, and checks the copy against the database (the engine's own
// check, then the row count of every table), all under the write lock so
// that no other program commits halfway through.
Status exportCheckedCopy(Database& conn, const QString& target, const QString& key);

// Writes a copy of `source` into a new file beside `target` and moves it in
// place of `target` only once every byte is written and flushed, so a
// failure leaves `target` as it was. For a database target a journal that
// is still beside it belongs to its old contents and is dropped.
Status replaceWithCopy(const QString& source, const QString& target, bool databaseTarget);
// The same for a data set that the caller holds alone (a restore), keeping
// the file it replaces: that file gets a name of its own beside the data set
// that says when it was replaced ("keln.20250301-101010.replaced.kld", never
// a name already taken), returned in `keptAs` (empty when no file stood
// there), before the copy takes its place, so that whenever the process
// stops the old file or the new one stands at `target` and the old one is
// still on the disk. Its journal, if any, goes with it.
Status replaceKeepingOld(const QString& source, const QString& target, QString* keptAs);
// Copies the file of the open data set byte for byte, holding the engine's
// read lock so that no other program commits halfway through: in place of
// `target` once complete (as replaceWithCopy), or over the existing file
// `target` itself (a run's own temporary file).
enum class CopyTarget { Replace, InPlace };
Status copyOpenDataSet(Database& conn, const QString& target, CopyTarget how);

// Whether the file opens with the key and passes the engine's check. The
// error says whether the file is damaged, empty, or keyed otherwise.
Status checkDatabaseFile(const QString& file, const QString& key);
// Why `file` did not open with `key`, from the open's error: damaged, empty,
// in use, or not opening with the database password.
QString openFailureText(const QString& file, const QString& key, const Error& error);
// Whether the open data set holds the tables that every data set of the
// system has; the error names the missing ones.
Status checkSystemTables(Database& conn, const QString& file);
// Whether `file` may be put in place of a work set: it opens with the key,
// holds the system's tables and passes the engine's check.
Status checkWorkSetCopy(const QString& file, const QString& key);

} // namespace db
