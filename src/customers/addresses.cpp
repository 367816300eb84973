/*
 * Adds and deletes extra-address rows and marks call records handled through the db layer. A
 * database failure becomes an outcome that carries the error message.
 */
#include "customers/addresses.h"

#include "db/writer.h"

namespace customers {

namespace {

// Counts code points, not UTF-16 units, so a character outside the basic plane counts once against
// a column width. For example, 10 digits pass the number check and 11 fail.
qsizetype characters(const QString& text)
{
    return text.toUcs4().size();
}

AddressResult outcome(AddressOutcome o, const QString& error = QString())
{
    return {o, error};
}

} // namespace

AddressResult addExtraAddress(db::Database& db, const QString& number, const QString& address)
{
    // The blank test uses trimmed text, but the length checks and the stored values use the text
    // as given, spaces included.
    if (number.trimmed().isEmpty() || address.trimmed().isEmpty())
        return outcome(AddressOutcome::Empty);
    if (characters(number) > kExtraAddressNumberWidth)
        return outcome(AddressOutcome::NumberTooLong);
    if (characters(address) > kExtraAddressWidth)
        return outcome(AddressOutcome::AddressTooLong);
    const auto added = db::insertRow(db, QStringLiteral("KH_DZ"),
                                     {{QStringLiteral("KH_NO"), number}, {QStringLiteral("KH_DZ"), address}});
    if (!added)
        return outcome(AddressOutcome::Failed, added.error().message);
    return outcome(AddressOutcome::Done);
}

AddressResult deleteExtraAddress(db::Database& db, const QString& number, const QString& address)
{
    // The table has no key: its rowid names the one row to delete.
    const auto deleted = db.exec(QStringLiteral("delete from KH_DZ where rowid = (select rowid from KH_DZ "
                                                "where KH_NO = ? and KH_DZ = ? order by rowid limit 1)"),
                                 {number, address});
    if (!deleted)
        return outcome(AddressOutcome::Failed, deleted.error().message);
    // If no row matched, nothing changed, and the result is NotFound rather than Failed.
    return outcome(*deleted > 0 ? AddressOutcome::Done : AddressOutcome::NotFound);
}

db::Result<bool> markNewestCallHandled(db::Database& db, qint64 customerId)
{
    // The subquery yields the single highest LD_ID of the customer. With no rows it yields null,
    // the update touches nothing, and the result is false.
    const auto marked = db::updateRows(db, QStringLiteral("LDKH"), {{QStringLiteral("CL"), true}},
                                       QStringLiteral("LD_ID = (select max(LD_ID) from LDKH where KH_ID = ?)"),
                                       {customerId});
    if (!marked)
        return marked.error();
    return marked->rowsChanged > 0;
}

} // namespace customers
