/*
 * Reads, adds, deletes and corrects rows of the anjian inspection table, and reports each call as
 * an InspectionResult whose outcome the caller switches on. Two private helpers build those
 * results: failed carries the database's message, and done carries an outcome and a key. Adding
 * runs inside one transaction that also writes the date into the customer's company row, and every
 * failure or refused column returns before the commit. Deleting and editing are single statements,
 * and a row count of zero reads as NotFound.
 */
#include "customers/inspections.h"

#include "db/writer.h"

namespace customers {

namespace {

// The outcome is Failed and the id stays 0; only the database's message is kept.
InspectionResult failed(const db::Error& error)
{
    InspectionResult r;
    r.outcome = InspectionOutcome::Failed;
    r.error = error.message;
    return r;
}

// The id defaults to 0, so results that have no row key carry 0.
InspectionResult done(InspectionOutcome outcome, qint64 id = 0)
{
    InspectionResult r;
    r.outcome = outcome;
    r.id = id;
    return r;
}

} // namespace

// The one ? takes the customer number. The columns come out as id, date, form number and picture,
// so list positions 1 to 3 match kInspectionDateColumn through kInspectionPictureColumn.
QString inspectionListSelect()
{
    return QStringLiteral("select ajid as id,ajDate as 安检日期,ajNO as 安检单号,ajpic as 图片名 from anjian "
                          "where KH_NO = ? order by ajDate desc");
}

InspectionResult addInspection(db::Database& db, const QString& customerNo, const QString& date,
                               const QString& formNo, const QString& picture)
{
    // Only the date is trimmed and checked. A blank date returns before any transaction opens,
    // while the form number and picture go in as given.
    const QString day = date.trimmed();
    if (day.isEmpty())
        return done(InspectionOutcome::EmptyDate);
    db::Transaction tx(db);
    if (!tx.ok())
        return failed(tx.status().error());
    db::FieldValues fields = {{QStringLiteral("ajDate"), day},
                              {QStringLiteral("ajNO"), formNo},
                              {QStringLiteral("KH_NO"), customerNo}};
    // An empty picture leaves ajpic out of the insert, so that column keeps whatever the table
    // gives it.
    if (!picture.isEmpty())
        fields.append({QStringLiteral("ajpic"), picture});
    const auto added = db::insertRow(db, QStringLiteral("anjian"), fields);
    if (!added)
        return failed(added.error());
    // A date or form number longer than its column would leave a row that
    // is not what the operator typed: nothing is stored then.
    if (!added->refused.isEmpty()) {
        InspectionResult r = done(InspectionOutcome::Refused);
        r.error = added->refused.join(QStringLiteral(", "));
        return r;
    }
    // The customer's KH_ajDate becomes this date whatever it held before, even a later date,
    // inside the same transaction as the insert.
    const auto dated = db::updateRows(db, QStringLiteral("company"), {{QStringLiteral("KH_ajDate"), day}},
                                      QStringLiteral("KH_NO = ?"), {customerNo});
    if (!dated)
        return failed(dated.error());
    const db::Status committed = tx.commit();
    if (!committed)
        return failed(committed.error());
    // The key comes from the insert, so the caller can find the new row.
    return done(InspectionOutcome::Done, added->insertId);
}

InspectionResult deleteInspection(db::Database& db, qint64 id)
{
    // A single delete without a transaction; the customer's KH_ajDate and the picture file stay as
    // they are.
    const auto deleted = db.exec(QStringLiteral("delete from anjian where ajid = ?"), {id});
    if (!deleted)
        return failed(deleted.error());
    // A key that matches no row gives NotFound rather than Failed, and the result still carries
    // the asked-for id.
    return done(*deleted > 0 ? InspectionOutcome::Done : InspectionOutcome::NotFound, id);
}

InspectionResult editInspection(db::Database& db, qint64 id, int column, const QString& text)
{
    QString field;
    QString value = text;
    switch (column) {
    case kInspectionDateColumn:
        field = QStringLiteral("ajDate");
        // Only the date is trimmed; the form number and picture text are written exactly as typed,
        // blanks included.
        value = text.trimmed();
        break;
    case kInspectionFormColumn:
        field = QStringLiteral("ajNO");
        break;
    case kInspectionPictureColumn:
        field = QStringLiteral("ajpic");
        break;
    default:
        // Column 0 (the key) or any other position cannot be corrected, so the result is Refused
        // with id 0.
        return done(InspectionOutcome::Refused);
    }
    const auto written = db::updateRows(db, QStringLiteral("anjian"), {{field, value}}, QStringLiteral("ajid = ?"), {id});
    if (!written)
        return failed(written.error());
    // A value too long for its column is reported as Refused before the row count is looked at.
    if (!written->refused.isEmpty())
        return done(InspectionOutcome::Refused, id);
    return done(written->rowsChanged > 0 ? InspectionOutcome::Done : InspectionOutcome::NotFound, id);
}

} // namespace customers
