#pragma once
// The running totals of the customer and stock lists, each of its own kind:
// money kept to four decimals, a count kept in whole units (each addition
// rounded, a half to the even number), or a plain sum. A total that starts
// empty shows nothing until a value is added. An empty value, or a text that
// is no number, adds nothing and leaves the total as it stood.
#include "reports/reportrules.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace reports {

class Total {
public:
    enum Kind { Plain, Money, Count };
    enum Start { AtZero, Empty };

    explicit Total(Kind kind, Start start = AtZero);

    void add(const QVariant& value);
    void add(std::optional<double> value);

    // None while a total that starts empty has been given nothing.
    std::optional<double> value() const;
    // The plain number form ("150.5", "0"), or nothing for an empty total.
    QString text() const;

private:
    Kind m_kind;
    bool m_empty;
    double m_value = 0;
    Sum m_plain;
};

} // namespace reports
