/*
 * Reads chosen columns of one table of an Access file as lists of texts. It checks the file, opens
 * it with platform::MdbReader, finds the table, and maps each wanted column to its stored
 * position. It then walks the rows once, filtering them with keep and stopping at limit. Every
 * failure becomes a db::Error of kind Io with code 0, whose message names the file, table or
 * column.
 */
#include "calls/accessreader.h"

#include "app/accessfile.h"
#include "platform/mdbreader.h"

#include <QFileInfo>

namespace calls {

namespace {

db::Error accessError(const QString& what)
{
    return db::Error{db::Error::Io, 0, what};
}

} // namespace

db::Result<QList<QStringList>> readAccessRows(const QString& path, const QString& table, const QStringList& columns,
                                              const std::function<bool(const QStringList&)>& keep, int limit)
{
    if (!QFileInfo(path).isFile())
        return accessError(QStringLiteral("file not found: %1").arg(path));
    platform::MdbReader reader;
    if (!reader.open(path))
        return accessError(QStringLiteral("not an Access file: %1").arg(path));
    // An empty name from findTable means the table is absent, and then no table is opened.
    const QString listed = reader.findTable(table);
    const std::unique_ptr<platform::MdbReader::Table> read = listed.isEmpty() ? nullptr : reader.table(listed);
    if (!read)
        return accessError(QStringLiteral("no table %1 in %2").arg(table, path));
    QList<int> at;
    const QStringList stored = read->columns();
    // For example, columns {"num","city"} against stored {"NUM","PROVINCE","CITY"} give at {0,2}.
    // The first wanted column that is not found ends the read with an error.
    for (const QString& name : columns) {
        int found = -1;
        for (int i = 0; i < stored.size() && found < 0; ++i)
            if (stored.at(i).compare(name, Qt::CaseInsensitive) == 0)
                found = i;
        if (found < 0)
            return accessError(QStringLiteral("no column %1 in %2").arg(name, table));
        at.append(found);
    }
    // Rows are read one at a time, so a look-up stops at its first rows.
    QList<QStringList> rows;
    QVariantList values;
    while (read->next(&values)) {
        QStringList row;
        row.reserve(at.size());
        for (int c : at)
            row.append(app::accessText(values.at(c)).toString());
        // limit counts kept rows only. With limit 1 the read stops at the first row keep accepts,
        // however many rows it skipped before.
        if (keep && !keep(row))
            continue;
        rows.append(row);
        if (limit > 0 && rows.size() >= limit)
            break;
    }
    return rows;
}

} // namespace calls
