#pragma once
// Importing from another database file: the customers of one table of the
// file, mapped field by field onto the customer card, and, for a database
// of this system, the copy of its other tables. One run is one transaction
// on the target: it lands whole or not at all.
#include "db/database.h"
#include "setup/importsource.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace setup {

// The ten mapping boxes in their order (customer name, address, contact,
// number, phone, fax, mobile, payment method, brand, remark).
inline constexpr int kMappingBoxes = 10;

struct ImportMapping {
    QString table;  // the data table, as picked or typed
    std::array<QString, kMappingBoxes> columns;  // source column per box; empty: not imported
    bool copyTables = false;  // copy every other table of a database of this system
};

// What the "数据库对导" tick fills the boxes with, box by box.
const std::array<QString, kMappingBoxes>& dataSetMapping();
// The data table it names.
QString dataSetTable();

// The customer columns that a source table of this system brings along
// (it has a column named exactly "KH_QT").
const QStringList& accountColumns();

struct ImportOutcome {
    bool ok = false;       // false: nothing was written
    QString error;         // what the operator is told when not ok
    db::Status status;     // the target's failure, when there was one
    qint64 stored = 0;     // rows added, every table together
    qint64 refused = 0;    // source rows not added
    qint64 customersStored = 0;
    qint64 skippedOperators = 0;  // operators whose name the target holds (counted in refused)
};

// Called as the rows go: the status line's text, the row's position and
// the rows in all.
using ImportProgress = std::function<void(const QString& status, qint64 value, qint64 maximum)>;

// Runs the import from an open source into `target` in one transaction.
ImportOutcome importDatabase(db::Database& target, ImportSource& source, const ImportMapping& mapping,
                             const ImportProgress& progress = {});

// The message of a finished run.
QString importDoneText(const ImportOutcome& outcome);

} // namespace setup
