/*
 * Turns caller-id box text into a digit string and judges whether it looks like a phone number. It
 * finds customers whose phone text holds that number and writes the incoming call in one
 * transaction. It also names recording files and links a file to the newest call of a number.
 */
#include "calls/incoming.h"

#include "db/phoneindex.h"
#include "db/writer.h"

namespace calls {

// Keeps ASCII digits only, then strips the outside-line prefix once. With prefix "0", the text
// "(0)12-34" gives "01234" and then "1234".
QString cleanNumber(const QString& boxText, const QString& outsideLinePrefix)
{
    QString digits;
    for (const QChar c : boxText) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    if (!outsideLinePrefix.isEmpty() && digits.startsWith(outsideLinePrefix))
        digits.remove(0, outsideLinePrefix.size());
    return digits;
}

bool isPlausibleNumber(const QString& number)
{
    // A number starting with "00" is always refused, whatever its length.
    if (number.startsWith(QLatin1String("00")))
        return false;
    const QChar first = number.isEmpty() ? QChar() : number.at(0);
    // Length decides: 7 digits pass, 8 must not start with 1, 11 must start with 0 or 1, 12 must
    // start with 0, and every other length (including empty) fails.
    switch (number.size()) {
    case 7:
        return true;
    case 8:
        return first != QLatin1Char('1');
    case 11:
        return first == QLatin1Char('0') || first == QLatin1Char('1');
    case 12:
        return first == QLatin1Char('0');
    default:
        return false;
    }
}

namespace {

db::Result<QList<Caller>> callersWhere(db::Database& db, const QString& condition, const QVariantList& params)
{
    // Ordered by KH_ID, so the first caller in the list is the one with the lowest key.
    const auto rows =
        db.query(QStringLiteral("select KH_ID, KH_PP1 from company where ") + condition + QStringLiteral(" order by KH_ID"),
                 params);
    if (!rows)
        return rows.error();
    QList<Caller> out;
    out.reserve(rows->size());
    for (const db::Row& row : *rows)
        out.append({row.toInt(u"KH_ID"), row.text(u"KH_PP1")});
    return out;
}

} // namespace

db::Result<QList<Caller>> findCallers(db::Database& db, const QString& number)
{
    // Only digits reach here; anything else could not be answered by the
    // index, and no caller has such a number.
    if (!db::isDigitKey(number))
        return QList<Caller>();
    QVariantList params;
    // The condition's values are appended to params.
    const QString condition = db::phoneContainsCondition(QStringLiteral("KH_ID"), number, params);
    return callersWhere(db, condition, params);
}

db::Result<QList<Caller>> findCallersByScan(db::Database& db, const QString& number)
{
    // A plain substring scan over KH_DH, with no digit check.
    return callersWhere(db, QStringLiteral("instr(KH_DH, ?) > 0"), {number});
}

db::Result<CallWritten> recordIncomingCall(db::Database& db, const QString& number, const QString& taker,
                                           const QDateTime& when)
{
    // Every read and write below runs inside tx. An error returns before commit, so nothing is
    // committed.
    db::Transaction tx(db);
    if (!tx.ok())
        return tx.status().error();
    const auto found = findCallers(db, number);
    if (!found)
        return found.error();
    CallWritten written;
    if (!found->isEmpty()) {
        // The last-call number goes on the first match only, even when several customers match.
        const auto last = db::updateRows(db, QStringLiteral("company"), {{QStringLiteral("KH_lastel"), number}},
                                         QStringLiteral("KH_ID = ?"), {found->first().customerId});
        if (!last)
            return last.error();
    }
    // With several matches no call row is written; written.callId keeps its default.
    if (found->size() >= 2) {
        written.outcome = CallOutcome::SeveralFound;
        written.customerId = 0;
    } else {
        customers::NewCall call;
        call.when = when;
        call.number = number;
        call.taker = taker;
        if (found->size() == 1) {
            written.outcome = CallOutcome::OneCustomer;
            written.customerId = found->first().customerId;
            call.customerId = written.customerId;
            call.brand = found->first().brand;
            // A known customer's call starts with that customer's brand and quantity 1.
            call.quantity = 1;
        } else {
            written.outcome = CallOutcome::Unlisted;
            // An unlisted call is stored under the fixed unlisted key, with the unlisted name in
            // the brand field.
            call.customerId = customers::kUnlistedCallerId;
            call.brand = QString::fromUtf8(customers::kUnlistedCallerName);
        }
        const auto id = customers::appendCall(db, call);
        if (!id)
            return id.error();
        written.callId = *id;
    }
    if (db::Status s = tx.commit(); !s)
        return s.error();
    return written;
}

QString recordingFileName(const QDateTime& when, const QString& number, int channel)
{
    // The date-time part is always 12 digits, so the name reads date-time, number, channel;
    // channel 2 ends in "-2.wav".
    return when.toString(QStringLiteral("yyMMddHHmmss")) + QLatin1Char('-') + number + QLatin1Char('-')
           + QString::number(channel) + QStringLiteral(".wav");
}

db::Result<bool> linkRecording(db::Database& db, const QString& number, const QString& fileName)
{
    const auto newest = customers::newestCallOf(db, number);
    if (!newest)
        return newest.error();
    // When the number has no call, nothing is written and the result is false.
    if (!*newest)
        return false;
    const auto set = db.exec(QStringLiteral("update LDKH set WavFile = ? where LD_ID = ?"), {fileName, **newest});
    if (!set)
        return set.error();
    // True only when the update changed a row.
    return *set > 0;
}

} // namespace calls
