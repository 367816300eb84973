#pragma once
// The schema upgrade: brings a database file of an earlier release up to
// the layout the main program expects. Columns and tables are only added
// where they are missing, so it may run any number of times; the operators'
// layout and colours and the station's receipt margins and order time limit
// are reset on every run.
#include "db/result.h"
#include "db/schema.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Database;
}

namespace vostrel {

// The declaration of a column added under one of the old engine's type
// words: "String" (text of up to 255), "string(n)", "int" and "Integer"
// (32-bit whole number), "date". The words are read without letter case.
// No value for any other word. `name` must outlive the result.
std::optional<db::Column> columnForTypeWord(const char* name, const QString& typeWord);

// True when the table is one of the file's own tables (never the engine's).
bool TableExists(db::Database& conn, const QString& table);

enum class AddColumnOutcome { Added, Present, Failed };
// Adds the column unless the table has a column of exactly that name,
// letter case included. A missing table, an unknown type word or a column
// the engine refuses (the same name in other letter case) fails, and
// nothing is added.
AddColumnOutcome AddColumnIfMissing(db::Database& conn, const QString& table, const char* column,
                                    const QString& typeWord);

struct UpgradeResult {
    db::Status opened;       // the database file could not be opened
    QStringList added;       // "table.column", in the order added
    QStringList created;     // tables created
    QStringList converted;   // "table.column" rewritten to the type it holds now
    QStringList skipped;     // additions, creations and resets that failed
};

// Runs the whole upgrade on the file; makes the folder ajpic under the
// program folder when it is missing. The stored value (company.KH_zhye) of
// a file that holds it in whole yuan becomes a money column, its values
// kept.
UpgradeResult upgradeSchema(const QString& databaseFile, const QString& password, const QString& programFolder);

} // namespace vostrel
