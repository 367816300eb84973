/*
 * Fixes how the ticket windows read typed numbers and round money to four decimals.
 */
#include "tickets/outcome.h"

#include "platform/numtext.h"

namespace tickets {

std::optional<double> numberIn(const QString& text)
{
    return platform::parseNumber(text);
}

double money(double value)
{
    return platform::roundHalfEven(value, 4);
}

} // namespace tickets
