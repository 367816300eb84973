#pragma once
// The phone index of the work set: a side table holding every suffix of
// every run of digits in each customer's phone text (`company.KH_DH`), so
// that "the phone text contains these digits" is a prefix search on an
// index instead of a scan of every customer. Triggers on `company` keep it
// in step with every insert, change and delete, whoever writes the row.
//
// The side table is not one of the office's own tables (db::tables()): the
// lists, the import and the upgrade's column work never see it.
#include "db/result.h"

#include <QString>
#include <QVariantList>

namespace db {

class Database;

inline constexpr const char* kPhoneIndexTable = "KH_DHSuffix";

// The statements that create the side table, its helper table of positions
// and the three triggers; each is IF NOT EXISTS.
QStringList phoneIndexSql();

// Creates what is missing of the phone index and, when the side table had
// to be created, fills it from the customers already there (an older file).
// One transaction. `built` (optional) tells whether the table was filled.
Status ensurePhoneIndex(Database& db, bool* built = nullptr);
// The same inside the caller's own transaction (a new data set's schema).
Status installPhoneIndex(Database& db, bool* built = nullptr);

// Drops the side table and its triggers: a bulk load of many customers
// writes them first and builds the index once afterwards, in one sorted
// pass (ensurePhoneIndex), instead of row by row.
Status dropPhoneIndex(Database& db);

// The longest phone text the index reads whole; digits beyond it are not
// indexed. Far above any phone field the office's forms let one type.
inline constexpr int kPhoneIndexMaxLength = 4096;

// True when `digits` is one or more of 0-9 and nothing else: the texts the
// index can answer for.
bool isDigitKey(const QString& text);

// An SQL condition on `company.KH_ID` (as `keyColumn`) that holds when the
// customer's phone text contains `digits`, with its parameters appended to
// `params`. `digits` must pass isDigitKey.
QString phoneContainsCondition(const QString& keyColumn, const QString& digits, QVariantList& params);

} // namespace db
