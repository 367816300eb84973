/*
 * Reads a typed ticket number and finds the customer whose stored run of numbers covers it. Typed
 * and stored numbers go through the same parsing and the same half-to-even rounding into a signed
 * 32-bit value, so a stored end of 12.5 reads as 12. ticketOwner fetches every run with two
 * non-empty ends and an existing customer, in key order, and returns at the first run that covers
 * the number.
 */
#include "tickets/ticketsearch.h"

#include "platform/numtext.h"

#include <limits>

namespace tickets {

namespace {

std::optional<qint32> toInt32(double value)
{
    const double whole = platform::roundHalfEven(value);
    // The test is written negated so that NaN, which fails both comparisons, is rejected as well.
    if (!(whole >= std::numeric_limits<qint32>::min() && whole <= std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint32(whole);
}

} // namespace

TicketQuery readTicketQuery(const QString& text)
{
    const std::optional<double> n = platform::parseNumber(text);
    if (!n)
        return {TicketQuery::NotANumber, 0};
    const std::optional<qint32> whole = toInt32(*n);
    if (!whole)
        return {TicketQuery::OutOfRange, 0};
    return {TicketQuery::Number, *whole};
}

std::optional<qint32> storedTicketNumber(const QString& text)
{
    const std::optional<double> n = platform::parseNumber(text);
    return n ? toInt32(*n) : std::nullopt;
}

db::Result<std::optional<QString>> ticketOwner(db::Database& db, qint32 number)
{
    // The runs are compared here rather than in the select, so that one
    // top-up with a number such as "A100" does not fail the whole search.
    const auto rows = db.query(QStringLiteral(
        "select c.star_NUM, c.end_NUM, k.KH_KH from charge c inner join company k on k.KH_ID = c.companyid "
        "where c.star_NUM is not null and c.star_NUM <> '' and c.end_NUM is not null and c.end_NUM <> '' "
        "order by c.ID"));
    if (!rows)
        return rows.error();
    for (const db::Row& row : *rows) {
        const std::optional<qint32> first = storedTicketNumber(row.text(u"star_NUM"));
        const std::optional<qint32> last = storedTicketNumber(row.text(u"end_NUM"));
        // A run with an end that does not read is skipped. A reversed run, with its first number
        // above its last, never matches.
        if (first && last && *first <= number && number <= *last)
            return std::optional<QString>(row.text(u"KH_KH"));
    }
    // An empty optional means no owner was found, which is not an error.
    return std::optional<QString>();
}

} // namespace tickets
