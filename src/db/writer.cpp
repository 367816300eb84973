/*
 * Turns a list of named field values into an INSERT or an UPDATE on one table. Both writers first
 * call convertFields. For a schema table it keeps only fields whose column exists and whose value
 * convertForColumn accepts, renames each to the column's schema spelling and lists the rest as
 * refused. The kept values become positional parameters in the same order as their column names,
 * so each '?' binds to the column beside it.
 */
#include "db/writer.h"

#include "db/schema.h"
#include "db/values.h"

namespace db {

FieldValues convertFields(const QString& table, const FieldValues& fields, QStringList* refused)
{
    FieldValues kept;
    const Table* def = findTable(table);
    for (const auto& [name, value] : fields) {
        // For a table the schema does not know, every field passes through unchanged and none is
        // refused.
        if (!def) {
            kept.append({name, value});
            continue;
        }
        const Column* column = findColumn(*def, name);
        if (!column) {
            if (refused)
                refused->append(name);
            continue;
        }
        std::optional<QVariant> converted = convertForColumn(*column, value);
        if (!converted) {
            if (refused)
                refused->append(name);
            continue;
        }
        kept.append({QString::fromUtf8(column->name), *converted});
    }
    return kept;
}

Result<WriteResult> insertRow(Database& db, const QString& table, const FieldValues& fields)
{
    WriteResult result;
    const FieldValues kept = convertFields(table, fields, &result.refused);
    const QString name = findTable(table) ? QString::fromUtf8(findTable(table)->name) : table;
    QString sql;
    QVariantList params;
    // If every field was refused or none were given, the row is still inserted with its column
    // defaults.
    if (kept.isEmpty()) {
        sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdentifier(name));
    } else {
        QStringList columns, marks;
        for (const auto& [column, value] : kept) {
            columns.append(quoteIdentifier(column));
            marks.append(QStringLiteral("?"));
            params.append(value);
        }
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(quoteIdentifier(name), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    }
    Result<int> r = db.exec(sql, params);
    if (!r)
        return r.error();
    result.rowsChanged = *r;
    result.insertId = db.lastInsertId();
    return result;
}

Result<WriteResult> updateRows(Database& db, const QString& table, const FieldValues& fields, const QString& where,
                               const QVariantList& whereParams)
{
    WriteResult result;
    const FieldValues kept = convertFields(table, fields, &result.refused);
    // With nothing left to set, no SQL runs and the result carries only the refused names, with
    // rowsChanged 0.
    if (kept.isEmpty())
        return result;
    const QString name = findTable(table) ? QString::fromUtf8(findTable(table)->name) : table;
    QStringList sets;
    QVariantList params;
    for (const auto& [column, value] : kept) {
        sets.append(quoteIdentifier(column) + QStringLiteral(" = ?"));
        params.append(value);
    }
    // The where parameters are bound after the SET values, so the placeholders in where must come
    // last in the statement.
    params.append(whereParams);
    QString sql = QStringLiteral("UPDATE %1 SET %2").arg(quoteIdentifier(name), sets.join(QStringLiteral(", ")));
    // A blank where clause drops WHERE entirely and updates every row; any other text is appended
    // exactly as given.
    if (!where.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    Result<int> r = db.exec(sql, params);
    if (!r)
        return r.error();
    result.rowsChanged = *r;
    return result;
}

Status updateRowsWhole(Database& db, const QString& table, const FieldValues& fields, const QString& where,
                       const QVariantList& whereParams)
{
    Result<WriteResult> written = updateRows(db, table, fields, where, whereParams);
    if (!written)
        return written.error();
    // The error carries code 0 and the refused names joined by commas.
    if (!written->refused.isEmpty())
        return Error{Error::Refused, 0,
                     QStringLiteral("数值超出范围：%1").arg(written->refused.join(QStringLiteral(", ")))};
    return {};
}

QVariant blankAsNull(const QString& text)
{
    // Whitespace-only text becomes null; other text is kept untrimmed.
    return text.trimmed().isEmpty() ? QVariant() : QVariant(text);
}

} // namespace db
