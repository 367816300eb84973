/*
 * Reads one table of an outside Access file into memory as text. readAccessTable checks that the
 * path is a file, opens it through the shared MdbReader, resolves the asked name with findTable,
 * then pulls rows one at a time and passes each value through accessText before appending it.
 * Every failure becomes an Io error with code 0 and a message naming the file or table.
 */
#include "app/accessfile.h"

#include "platform/mdbreader.h"
#include "platform/numtext.h"

#include <QDateTime>
#include <QFileInfo>

namespace app {

// A linear scan returning the first match, so of two columns whose names differ only in letter
// case the earlier one is found.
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

} // namespace

QVariant accessText(const QVariant& value)
{
    // UnknownType is the invalid variant the reader gives for a field without a value; it is
    // returned untouched so it stays null. Doubles are formatted by platform::numText, byte arrays
    // are read as UTF-8, and any other type uses QVariant's own toString.
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return value;
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
        return platform::numText(value.toDouble());
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

db::Result<AccessTable> readAccessTable(const QString& path, const QString& table)
{
    if (!QFileInfo(path).isFile())
        return failure(QStringLiteral("找不到文件 %1").arg(path));
    // The shared reader checks the outside file's header and layout before
    // libmdb reads anything of it.
    platform::MdbReader reader;
    if (!reader.open(path))
        return failure(QStringLiteral("%1 不是可读的 Access 数据库").arg(path));
    // findTable gives the name as the file lists it, or empty when absent; only a listed name is
    // passed to table(), and a null result from table() also counts as a missing table.
    const QString listed = reader.findTable(table);
    const std::unique_ptr<platform::MdbReader::Table> rows = listed.isEmpty() ? nullptr : reader.table(listed);
    if (!rows)
        return failure(QStringLiteral("%1 中没有表 %2").arg(path, table));
    AccessTable out;
    out.columns = rows->columns();
    QVariantList values;
    // next() refills the same list for each row, so each row's values are converted into a fresh
    // list before it is appended.
    while (rows->next(&values)) {
        QVariantList row;
        row.reserve(values.size());
        for (const QVariant& v : values)
            row.append(accessText(v));
        out.rows.append(row);
    }
    return out;
}

} // namespace app
