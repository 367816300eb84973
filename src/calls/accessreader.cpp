#include "calls/accessreader.h"

#include <QFile>
#include <QFileInfo>
#include <mdbtools.h>

#include <memory>
#include <vector>

namespace calls {

namespace {

db::Error accessError(const QString& what)
{
    return db::Error{db::Error::Io, 0, what};
}

struct HandleCloser {
    void operator()(MdbHandle* h) const { mdb_close(h); }
};
struct TableFreer {
    void operator()(MdbTableDef* t) const { mdb_free_tabledef(t); }
};

} // namespace

db::Result<QList<QStringList>> readAccessRows(const QString& path, const QString& table, const QStringList& columns,
                                              const std::function<bool(const QStringList&)>& keep, int limit)
{
    // libmdb prints its own complaints about a file that is no Access file;
    // a missing file is told apart before it is handed over.
    if (!QFileInfo(path).isFile())
        return accessError(QStringLiteral("file not found: %1").arg(path));
    const QByteArray file = QFile::encodeName(path);
    std::unique_ptr<MdbHandle, HandleCloser> mdb(mdb_open(file.constData(), MDB_NOFLAGS));
    if (!mdb)
        return accessError(QStringLiteral("not an Access file: %1").arg(path));
    if (!mdb_read_catalog(mdb.get(), MDB_TABLE))
        return accessError(QStringLiteral("unreadable catalog: %1").arg(path));
    QByteArray tableName = table.toUtf8();
    std::unique_ptr<MdbTableDef, TableFreer> def(mdb_read_table_by_name(mdb.get(), tableName.data(), MDB_TABLE));
    if (!def)
        return accessError(QStringLiteral("no table %1 in %2").arg(table, path));
    if (!mdb_read_columns(def.get()))
        return accessError(QStringLiteral("unreadable columns of %1").arg(table));
    if (mdb_rewind_table(def.get()) != 0)
        return accessError(QStringLiteral("unreadable table %1").arg(table));

    // One buffer per wanted column, bound by the column's position.
    std::vector<std::vector<char>> buffers(size_t(columns.size()));
    std::vector<int> lengths(size_t(columns.size()), 0);
    for (int c = 0; c < columns.size(); ++c) {
        int found = -1;
        for (unsigned int i = 0; i < def->num_cols; ++i) {
            const auto* col = static_cast<const MdbColumn*>(g_ptr_array_index(def->columns, i));
            if (QString::fromUtf8(col->name).compare(columns[c], Qt::CaseInsensitive) == 0) {
                found = int(i);
                break;
            }
        }
        if (found < 0)
            return accessError(QStringLiteral("no column %1 in %2").arg(columns[c], table));
        buffers[size_t(c)].assign(MDB_BIND_SIZE, '\0');
        mdb_bind_column(def.get(), found + 1, buffers[size_t(c)].data(), &lengths[size_t(c)]);
    }

    QList<QStringList> rows;
    while (mdb_fetch_row(def.get())) {
        QStringList row;
        row.reserve(columns.size());
        for (size_t c = 0; c < buffers.size(); ++c)
            row.append(QString::fromUtf8(buffers[c].data(), qMax(0, qMin(lengths[c], int(MDB_BIND_SIZE)))));
        if (keep && !keep(row))
            continue;
        rows.append(row);
        if (limit > 0 && rows.size() >= limit)
            break;
    }
    return rows;
}

} // namespace calls
