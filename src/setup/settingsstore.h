#pragma once
// Reading and storing the settings rows: the single rows of DriveInfo and
// JSQ (the first row where an import added more) and the operator's own
// sys_user row. A save writes all its rows or none, so the operator never
// gets half of what he typed stored.
#include "db/database.h"
#include "db/writer.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace setup {

// One row to change and the fields to write into it.
struct RowChange {
    QString table;
    QString where;  // selects the one row
    QVariantList whereParams;
    db::FieldValues fields;
};

// The first row of a single-row table (DriveInfo, JSQ).
RowChange firstRowChange(const QString& table, db::FieldValues fields);
// The operator's row: the first sys_user row of that name (letter case
// aside, as the log-in finds it).
RowChange operatorRowChange(const QString& userName, db::FieldValues fields);

std::optional<db::Row> readFirstRow(db::Database& conn, const QString& table, db::Status* status = nullptr);
std::optional<db::Row> readOperatorRow(db::Database& conn, const QString& userName, db::Status* status = nullptr);

enum class StoreOutcome {
    Stored,
    NoRow,    // a row to change is not there
    Refused,  // some columns cannot hold their values
    Failed,   // the database refused; the message says why
};

struct StoreResult {
    StoreOutcome outcome = StoreOutcome::Failed;
    QString table;        // NoRow: whose row is missing
    QStringList refused;  // Refused: the columns, as the changes name them
    QString message;      // Failed
    bool ok() const { return outcome == StoreOutcome::Stored; }
};

// Writes every change in one transaction; a missing row or a value a
// column cannot hold stores nothing at all.
StoreResult storeRows(db::Database& conn, const QList<RowChange>& changes);

// The labels the operator knows the columns by, column first.
using ColumnLabels = QList<QPair<QString, QString>>;
// What the operator is told when a save stored nothing.
QString storeFailedText(const StoreResult& result, const ColumnLabels& labels);
// What the operator is told when the settings could not be read.
QString readFailedText(const db::Status& status);

} // namespace setup
