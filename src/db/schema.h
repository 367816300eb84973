#pragma once
// The schema of the work set, the practice set and SMS.mdb, declared once.
// The data sets, the maintenance tool's upgrade and the database import all
// read these declarations.
#include "db/result.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace db {

class Database;

enum class ColType {
    Text,        // text, compared without letter case; width 0 = unlimited
    TextBinary,  // text compared letter for letter (password columns)
    Integer,     // 32-bit whole number
    Real,        // double
    Money,       // currency: stored as a double rounded to 4 places
    DateTime,    // "yyyy-MM-dd HH:mm:ss"
    YesNo,       // 0 or -1
    AutoKey,     // autonumber key, never reused
};

enum class DataFile { WorkSet, Sms };

struct Column {
    const char* name;
    ColType type;
    int width = 0;
    bool defaultZero = false;
    // The value a row gets when it is written without one: a whole number
    // for an Integer column, the text itself for a Text column.
    const char* defaultValue = nullptr;
};

struct Table {
    const char* name;
    DataFile file;
    std::vector<Column> columns;
};

const std::vector<Table>& tables();
// Names are matched without letter case, as the engine matches them.
const Table* findTable(QStringView name);
const Column* findColumn(const Table& table, QStringView name);

// The column's declaration, e.g. `"KH_NO" TEXT COLLATE NOCASE`.
QString columnDefinitionSql(const Column& column);
QString createTableSql(const Table& table);
// The indexes of the data file (CREATE INDEX IF NOT EXISTS ...), created
// only where their table exists.
QStringList indexSql(DataFile file);

// Creates every table and index of the file on an empty database.
Status createSchema(Database& db, DataFile file);
// The rows a fresh data set ships with: the unlisted caller, the operator
// "system", the single rows of DriveInfo and JSQ, the four kinds of other
// charges; for SMS.mdb the one gateway-account row.
Status insertSpecialRows(Database& db, DataFile file);

// The tables of the work set that every release of the system has had
// (and the maintenance tool's upgrade cannot create) that `db` lacks: a file
// missing any of them is no work set of the system.
QStringList missingSystemTables(Database& db);

// Writes a fresh data set at `path` keyed with `key` (empty: unkeyed). The
// file is written under a temporary name and moved into place only when
// complete; an existing file is never overwritten. SMS.mdb is made closed
// to others from its first byte, with the group's rights of
// `groupRightsOf` (the work set beside it), or its owner's only.
Status createDataSet(const QString& path, const QString& key, DataFile file, const QString& groupRightsOf = {});

// Default layout and colours of an operator, in twips and colour numbers:
// what the restore-defaults skin item writes, and what a new operator's row
// holds from the start (the sys_user columns' own defaults).
struct LayoutDefault {
    const char* column;
    int value;
};
// The ten layout columns of sys_user with their defaults.
const std::vector<LayoutDefault>& operatorLayoutDefaults();
inline constexpr const char* kDefaultMenuColor = "16445950";  // toolbar
inline constexpr const char* kDefaultToolColor = "14866937";  // menu bar
inline constexpr const char* kDefaultWinsize = "0";           // the compact customer windows

} // namespace db
