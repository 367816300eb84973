#include "app/accessfile.h"

#include <QFile>
#include <QFileInfo>
#include <mdbtools.h>
#include <memory>
#include <vector>

namespace app {

int AccessTable::column(const QString& name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

namespace {

db::Error failure(const QString& message)
{
    return db::Error{db::Error::Io, 0, message};
}

struct HandleCloser {
    void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};
struct TableFreer {
    void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};

} // namespace

db::Result<AccessTable> readAccessTable(const QString& path, const QString& table)
{
    // libmdb reports a missing file on stderr only; say it here instead.
    if (!QFileInfo(path).isFile())
        return failure(QStringLiteral("找不到文件 %1").arg(path));
    const QByteArray file = QFile::encodeName(path);
    std::unique_ptr<MdbHandle, HandleCloser> mdb(mdb_open(file.constData(), MDB_NOFLAGS));
    if (!mdb)
        return failure(QStringLiteral("%1 不是可读的 Access 数据库").arg(path));
    mdb_set_date_fmt(mdb.get(), "%Y-%m-%d %H:%M:%S");
    mdb_set_shortdate_fmt(mdb.get(), "%Y-%m-%d");
    if (!mdb_read_catalog(mdb.get(), MDB_TABLE))
        return failure(QStringLiteral("%1 的表目录无法读出").arg(path));
    QByteArray name = table.toUtf8();
    std::unique_ptr<MdbTableDef, TableFreer> def(mdb_read_table_by_name(mdb.get(), name.data(), MDB_TABLE));
    if (!def)
        return failure(QStringLiteral("%1 中没有表 %2").arg(path, table));
    if (!mdb_read_columns(def.get()))
        return failure(QStringLiteral("表 %1 的字段无法读出").arg(table));
    mdb_rewind_table(def.get());

    AccessTable out;
    const int count = int(def->num_cols);
    std::vector<std::vector<char>> buffers(count, std::vector<char>(MDB_BIND_SIZE + 1, '\0'));
    std::vector<int> lengths(count, 0);
    for (int i = 0; i < count; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
        out.columns.append(QString::fromUtf8(col->name));
        mdb_bind_column(def.get(), i + 1, buffers[i].data(), &lengths[i]);
    }
    while (mdb_fetch_row(def.get())) {
        QVariantList row;
        row.reserve(count);
        for (int i = 0; i < count; ++i) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
            const int length = lengths[i];
            // A yes/no field has no null; every other empty field reads as none.
            if (length <= 0 && col->col_type != MDB_BOOL)
                row.append(QVariant());
            else
                row.append(QString::fromUtf8(buffers[i].data(), qMax(0, qMin(length, MDB_BIND_SIZE))));
        }
        out.rows.append(row);
    }
    return out;
}

} // namespace app
