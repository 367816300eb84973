#pragma once
// Writing a row field by field, the way the office's windows assign record
// set fields: each value is converted to its column's type; a value the
// column refuses is left out (the column keeps its stored value or its
// default) and the rest of the row is still written.
#include "db/database.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {

using FieldValues = QList<QPair<QString, QVariant>>;

struct WriteResult {
    int rowsChanged = 0;
    qint64 insertId = 0;     // the new row's key (rowid) after an insert
    QStringList refused;     // fields left out: value refused or no such column
};

// Converts the fields for `table` (a table of the schema; other tables get
// their values unchanged). Returns the fields kept, in order, with their
// canonical column names.
FieldValues convertFields(const QString& table, const FieldValues& fields, QStringList* refused);

Result<WriteResult> insertRow(Database& db, const QString& table, const FieldValues& fields);

// Updates the rows that `where` selects ("KH_ID = ?"); `whereParams` are
// bound after the field values. An empty `where` updates every row.
Result<WriteResult> updateRows(Database& db, const QString& table, const FieldValues& fields, const QString& where,
                               const QVariantList& whereParams = {});

// The same update where a value its column cannot hold fails the whole
// write (Error::Refused naming the columns) instead of being left out, for
// saves that a dropped figure would make wrong.
Status updateRowsWhole(Database& db, const QString& table, const FieldValues& fields, const QString& where,
                       const QVariantList& whereParams = {});

// A box's text as a field value: a blank box stores no value rather than a
// text that its column would refuse.
QVariant blankAsNull(const QString& text);

} // namespace db
