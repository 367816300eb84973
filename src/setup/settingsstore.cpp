/*
 * Builds and runs the reads and writes for single settings rows. Each row is picked by a WHERE
 * clause that matches one rowid: the lowest in the table, or the lowest sys_user row with the
 * given user name. The same clause serves both the read and the RowChange, so a save writes the
 * row that was read. storeRows checks every change's fields first, then updates inside one
 * transaction and commits only when each update with fields hit exactly one row. storeFailedText
 * turns its result into the operator's message.
 */
#include "setup/settingsstore.h"

namespace setup {

namespace {

std::optional<db::Row> readOne(db::Database& conn, const QString& sql, const QVariantList& params, db::Status* status)
{
    auto row = conn.queryOne(sql, params);
    // The status is set whether or not a row came back; a null pointer skips it.
    if (status)
        *status = row.status();
    if (!row)
        return std::nullopt;
    return *row;
}

QString firstRowWhere(const QString& table)
{
    // For JSQ this yields "rowid = (SELECT rowid FROM <quoted JSQ> ORDER BY rowid LIMIT 1)". On an
    // empty table the subquery is null and matches no row, so a store reports NoRow.
    return QStringLiteral("rowid = (SELECT rowid FROM %1 ORDER BY rowid LIMIT 1)").arg(db::quoteIdentifier(table));
}

const QString kOperatorWhere =
    QStringLiteral("rowid = (SELECT rowid FROM sys_user WHERE user_name = ? ORDER BY rowid LIMIT 1)");

} // namespace

RowChange firstRowChange(const QString& table, db::FieldValues fields)
{
    // The first-row clause takes no parameters.
    return {table, firstRowWhere(table), {}, std::move(fields)};
}

RowChange operatorRowChange(const QString& userName, db::FieldValues fields)
{
    return {QStringLiteral("sys_user"), kOperatorWhere, {userName}, std::move(fields)};
}

std::optional<db::Row> readFirstRow(db::Database& conn, const QString& table, db::Status* status)
{
    return readOne(conn, QStringLiteral("SELECT * FROM %1 WHERE ").arg(db::quoteIdentifier(table)) + firstRowWhere(table),
                   {}, status);
}

std::optional<db::Row> readOperatorRow(db::Database& conn, const QString& userName, db::Status* status)
{
    return readOne(conn, QStringLiteral("SELECT * FROM sys_user WHERE ") + kOperatorWhere, {userName}, status);
}

StoreResult storeRows(db::Database& conn, const QList<RowChange>& changes)
{
    StoreResult result;
    // Every early return below comes before commit, so none of them commits anything.
    db::Transaction tx(conn);
    if (!tx.ok()) {
        // The outcome is still Failed from the default.
        result.message = tx.status().message();
        return result;
    }
    for (const RowChange& change : changes) {
        // Refusals are collected from every change before anything is
        // written, so the operator hears of all of them at once.
        db::convertFields(change.table, change.fields, &result.refused);
    }
    if (!result.refused.isEmpty()) {
        result.outcome = StoreOutcome::Refused;
        return result;
    }
    for (const RowChange& change : changes) {
        auto written = db::updateRows(conn, change.table, change.fields, change.where, change.whereParams);
        if (!written) {
            result.message = written.error().message;
            return result;
        }
        // A change with no fields need not hit a row; otherwise 0 rows, e.g. an empty table or an
        // unknown user, gives NoRow.
        if (written->rowsChanged != 1 && !change.fields.isEmpty()) {
            result.outcome = StoreOutcome::NoRow;
            result.table = change.table;
            return result;
        }
    }
    if (db::Status committed = tx.commit(); !committed) {
        result.message = committed.message();
        return result;
    }
    result.outcome = StoreOutcome::Stored;
    return result;
}

QString storeFailedText(const StoreResult& result, const ColumnLabels& labels)
{
    switch (result.outcome) {
    case StoreOutcome::Stored:
        break;
    case StoreOutcome::NoRow:
        // sys_user is matched regardless of letter case; any other table is named in the message.
        if (result.table.compare(QLatin1String("sys_user"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("找不到当前操作员的记录，设置未保存。");
        return QStringLiteral("找不到系统设置记录（%1），设置未保存。").arg(result.table);
    case StoreOutcome::Refused: {
        QStringList named;
        for (const QString& column : result.refused) {
            QString label = column;
            // Every label is checked, so with duplicates the last match wins; a column with no
            // label is shown by its own name.
            for (const auto& [known, text] : labels) {
                if (known.compare(column, Qt::CaseInsensitive) == 0)
                    label = text;
            }
            named.append(label);
        }
        return QStringLiteral("下列设置的内容不能保存：%1\n设置未保存。").arg(named.join(QStringLiteral("、")));
    }
    case StoreOutcome::Failed:
        return QStringLiteral("设置未保存：%1").arg(result.message);
    }
    // Stored gives an empty text.
    return {};
}

QString readFailedText(const db::Status& status)
{
    return QStringLiteral("无法读取设置：%1").arg(status.message());
}

} // namespace setup
