/*
 * Reads and changes the staff (YWY) and district (PQ) tables, keying each row by the engine's
 * rowid. listRows returns each row's rowid and its values in listColumns order. deleteListedRow
 * and editListedCell take such a row back and write only while the table still matches what was
 * read, reporting Gone otherwise. A database error becomes Failed carrying its message.
 */
#include "setup/namelists.h"

#include "db/writer.h"

namespace setup {

namespace {

QString tableOf(NameList list)
{
    // Any list other than Staff maps to PQ.
    return list == NameList::Staff ? QStringLiteral("YWY") : QStringLiteral("PQ");
}

// "rowid = ? AND XM IS ? AND ...": the row as it was read.
QString unchangedRow(NameList list)
{
    // For Districts this yields "rowid = ? AND <quoted pq> IS ?". IS, unlike =, also matches when
    // both sides are null, so a cell read as null still matches.
    QString where = QStringLiteral("rowid = ?");
    for (const QString& column : listColumns(list))
        where += QStringLiteral(" AND %1 IS ?").arg(db::quoteIdentifier(column));
    return where;
}

Change failed(const db::Error& error)
{
    return {ChangeOutcome::Failed, error.message};
}

} // namespace

QStringList listColumns(NameList list)
{
    if (list == NameList::Staff)
        return {QStringLiteral("XM"), QStringLiteral("YW"), QStringLiteral("SS"), QStringLiteral("MobilNO")};
    return {QStringLiteral("pq")};
}

db::Result<QList<ListedRow>> listRows(db::Database& conn, NameList list)
{
    const QStringList columns = listColumns(list);
    // rowid is read under the alias row_key, the name it is taken by below; the rows come back in
    // rowid order.
    auto rows = conn.query(
        QStringLiteral("SELECT rowid AS row_key, %1 FROM %2 ORDER BY rowid").arg(columns.join(QStringLiteral(", ")), tableOf(list)));
    if (!rows)
        return rows.error();
    QList<ListedRow> listed;
    listed.reserve(rows->size());
    for (const db::Row& row : *rows) {
        ListedRow r;
        r.rowid = row.toInt(u"row_key");
        for (const QString& column : columns)
            r.values.append(row.value(column));
        listed.append(std::move(r));
    }
    return listed;
}

db::Status addStaff(db::Database& conn, const QString& name, bool salesperson, bool deliveryPerson,
                    const QString& mobile)
{
    auto written = db::insertRow(conn, QStringLiteral("YWY"),
                                 {{QStringLiteral("XM"), name.trimmed()},
                                  {QStringLiteral("YW"), salesperson},
                                  {QStringLiteral("SS"), deliveryPerson},
                                  {QStringLiteral("MobilNO"), mobile.trimmed()}});
    if (!written)
        return written.error();
    // A write that succeeds but does not change exactly one row is reported as an Io error with
    // code 0.
    if (written->rowsChanged != 1)
        return db::Error{db::Error::Io, 0, QStringLiteral("未写入记录")};
    return {};
}

db::Status addDistrict(db::Database& conn, const QString& name)
{
    auto written = db::insertRow(conn, QStringLiteral("PQ"), {{QStringLiteral("pq"), name.trimmed()}});
    if (!written)
        return written.error();
    if (written->rowsChanged != 1)
        return db::Error{db::Error::Io, 0, QStringLiteral("未写入记录")};
    return {};
}

Change deleteListedRow(db::Database& conn, NameList list, const ListedRow& chosen)
{
    // Only the name column (XM or pq) is compared with rowid, so a row whose other columns changed
    // elsewhere is still deleted.
    const QString nameColumn = listColumns(list).first();
    auto deleted = conn.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ? AND %2 IS ?").arg(tableOf(list), nameColumn),
                             {chosen.rowid, chosen.values.value(0)});
    if (!deleted)
        return failed(deleted.error());
    // Zero rows deleted, e.g. after the row was removed or renamed elsewhere, is Gone.
    return {*deleted == 1 ? ChangeOutcome::Done : ChangeOutcome::Gone, {}};
}

Change editListedCell(db::Database& conn, NameList list, const ListedRow& original, int column,
                      const QVariant& value)
{
    const QStringList columns = listColumns(list);
    // An out-of-range column, or a row whose value count differs from the column count, is
    // reported as Gone without writing.
    if (column < 0 || column >= columns.size() || original.values.size() != columns.size())
        return {ChangeOutcome::Gone, {}};
    // The parameters follow unchangedRow's placeholders: rowid, then each value as read, five
    // parameters in all for Staff.
    QVariantList where = {original.rowid};
    where.append(original.values);
    auto written = db::updateRows(conn, tableOf(list), {{columns[column], value}}, unchangedRow(list), where);
    if (!written)
        return failed(written.error());
    // Any refused column makes the edit Refused; this is checked before the row count.
    if (!written->refused.isEmpty())
        return {ChangeOutcome::Refused, {}};
    return {written->rowsChanged == 1 ? ChangeOutcome::Done : ChangeOutcome::Gone, {}};
}

} // namespace setup
