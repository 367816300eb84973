/*
 * Total keeps one running double and an empty flag. add turns a variant into a number, then, by
 * kind, rounds the new sum half-to-even to four decimals or to whole units, or passes it to a Sum
 * and copies its value.
 */
#include "reports/totals.h"

#include "platform/numtext.h"
#include "reports/reportrules.h"

#include <cmath>

namespace reports {

Total::Total(Kind kind, Start start) : m_kind(kind), m_empty(start == Empty) {}

void Total::add(const QVariant& value)
{
    add(numberOf(value));
}

void Total::add(std::optional<double> value)
{
    if (!value || !std::isfinite(*value))
        return;
    m_empty = false;
    switch (m_kind) {
    case Money:
        m_value = platform::roundHalfEven(m_value + *value, 4);
        break;
    case Count:
        // Counting 2.5 and then 1 gives 2 and then 3, because each step is rounded.
        m_value = platform::roundHalfEven(m_value + *value, 0);
        break;
    case Plain:
        m_plain.add(value);
        m_value = m_plain.value();
        break;
    }
}

std::optional<double> Total::value() const
{
    if (m_empty)
        return std::nullopt;
    return m_value;
}

QString Total::text() const
{
    return numberCell(value());
}

} // namespace reports
