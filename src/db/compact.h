#pragma once
// Copies of a whole database file: a compacted copy written by the engine
// (keyed like its source), a byte copy put in place only once complete, and
// the check that a copy opens with the password and reads whole. Keln's exit
// backup and Vostrel's compaction both build on these.
#include "db/result.h"

#include <QString>

namespace db {

class Database;

// An error of the file work below (and of its callers'), with its message.
Error fileError(const QString& message);

// The rollback journal beside a database file.
QString journalOf(const QString& file);
// Removes a database file and its journal.
void removeDatabaseFile(const QString& file);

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

// Whether the file opens with the key and passes the engine's check.
Status checkDatabaseFile(const QString& file, const QString& key);

} // namespace db
