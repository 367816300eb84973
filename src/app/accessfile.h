#pragma once
// Tables of outside Access (Jet) files, read with libmdb: the payment file of
// the WeChat ordering component, the phone-location file and import sources.
// Only read: nothing is ever written into such a file.
#include "db/result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace app {

// A table as read: its column names in stored order and every row's values
// as text (dates as "yyyy-MM-dd HH:mm:ss", yes/no as "1"/"0"); a field
// without a value reads as a null QVariant.
struct AccessTable {
    QStringList columns;
    QList<QVariantList> rows;

    // The position of a column, without letter case; -1 when absent.
    int column(const QString& name) const;
};

// A value as the reader hands it over (see AccessTable): null stays null.
QVariant accessText(const QVariant& value);

// Reads every row of `table` in `path`. A file that is missing or no Access
// file, or a table it lacks, is an error.
db::Result<AccessTable> readAccessTable(const QString& path, const QString& table);

// How a caller reads a table; tests put a stand-in behind the same shape
// where no Access file can be written.
using AccessTableReader = std::function<db::Result<AccessTable>(const QString& path, const QString& table)>;

} // namespace app
