/*
 * Appends, looks up and reassigns call records in LDKH through the db layer, passing any database
 * error up unchanged.
 */
#include "customers/callrecord.h"

#include "db/writer.h"

namespace customers {

db::Result<qint64> appendCall(db::Database& db, const NewCall& call)
{
    db::FieldValues fields = {
        {QStringLiteral("RQ"), call.when},
        {QStringLiteral("KH_ID"), call.customerId},
        {QStringLiteral("DH"), call.number},
        {QStringLiteral("pp"), call.brand},
        {QStringLiteral("Jsr"), call.taker},
    };
    // Without a quantity, the sl column is left out of the insert altogether.
    if (call.quantity)
        fields.append({QStringLiteral("sl"), *call.quantity});
    const auto written = db::insertRow(db, QStringLiteral("LDKH"), fields);
    if (!written)
        return written.error();
    return written->insertId;
}

db::Result<std::optional<qint64>> newestCallOf(db::Database& db, const QString& number)
{
    const auto newest = db.scalar(QStringLiteral("select max(LD_ID) from LDKH where DH = ?"), {number});
    if (!newest)
        return newest.error();
    // max() over no rows gives null, which becomes an empty optional rather than an error.
    if (newest->isNull())
        return std::optional<qint64>();
    return std::optional<qint64>(newest->toLongLong());
}

// One update rewrites every match: the customer key, the handled flag, quantity 1 and the brand.
// For example, with phoneText "5551234 5559876", a record numbered 5559876 matches because instr
// finds it inside the text. A record numbered 555 matches as well, since it too occurs in the
// text.
db::Result<int> moveUnlistedCalls(db::Database& db, qint64 customerId, const QString& phoneText, const QString& brand)
{
    // instr() compares letter for letter, as the number test of the calls
    // always has; the numbers are digits anyway.
    const auto moved = db::updateRows(db, QStringLiteral("LDKH"),
                                      {{QStringLiteral("KH_ID"), customerId},
                                       {QStringLiteral("CL"), true},
                                       {QStringLiteral("sl"), 1},
                                       {QStringLiteral("pp"), brand}},
                                      QStringLiteral("KH_ID = ? and DH <> '' and instr(?, DH) > 0"),
                                      {kUnlistedCallerId, phoneText});
    if (!moved)
        return moved.error();
    // The count of rows the single update changed.
    return moved->rowsChanged;
}

} // namespace customers
