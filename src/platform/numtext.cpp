/*
 * Formats and reads numbers as decimal text and rounds half to even. numText picks the decimals
 * itself so that the 'f' format shows fifteen significant digits, then trims trailing zeros, while
 * very large or tiny values go through 'g'.
 */
#include "platform/numtext.h"

#include <QRegularExpression>
#include <cmath>

namespace platform {

QString numText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == 0)
        return QStringLiteral("0");
    const double magnitude = std::fabs(value);
    QString text;
    // At 1e15 and above, or below 1e-10, the 'g' format is used, which may print an exponent.
    if (magnitude >= 1e15 || magnitude < 1e-10) {
        text = QString::number(value, 'g', 15);
    } else {
        // Fifteen significant digits, as far as they reach past the point.
        const int intDigits = magnitude >= 1 ? int(std::floor(std::log10(magnitude))) + 1 : 0;
        // For 0.1 + 0.2, log10 is about -0.52 and its floor -1, so decimals = 15 and
        // 0.300000000000000 trims to 0.3; for 300, intDigits 3 gives 12 decimals and trims to 300.
        int decimals = 15 - intDigits;
        if (magnitude < 1)
            decimals = 15 - int(std::floor(std::log10(magnitude))) - 1;
        decimals = std::clamp(decimals, 0, 25);
        text = QString::number(value, 'f', decimals);
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
    }
    if (text == QLatin1String("-0"))
        return QStringLiteral("0");
    return text;
}

double roundHalfEven(double value, int places)
{
    if (!std::isfinite(value))
        return value;
    const double scale = std::pow(10.0, places);
    double scaled = value * scale;
    // Take off the binary noise of the multiplication first (2.675 * 100 is
    // 267.49999999999997), so that a typed half is seen as a half.
    if (std::fabs(scaled) < 1e12)
        scaled = std::round(scaled * 1e6) / 1e6;
    // Example: 2.675 at 2 places scales to 267.49999999999997, snaps to 267.5, diff is 0.5 and
    // floor 267 is odd, so it becomes 268 and the result 2.68.
    const double floorPart = std::floor(scaled);
    const double diff = scaled - floorPart;
    double rounded;
    // For negatives the floor lies below: -2.5 has floor -3, whose fmod is -1, so it rounds to -2.
    if (diff > 0.5)
        rounded = floorPart + 1;
    else if (diff < 0.5)
        rounded = floorPart;
    else
        rounded = std::fmod(floorPart, 2.0) == 0 ? floorPart : floorPart + 1;
    const double result = rounded / scale;
    // A result of -0 is returned as 0.
    return result == 0 ? 0.0 : result;
}

std::optional<double> parseNumber(const QString& input)
{
    QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    static const QRegularExpression grouped(QStringLiteral(R"(^[+-]?\d{1,3}(,\d{3})+(\.\d*)?$)"));
    // Commas are removed only in strict groups of three after one to three digits; 12,34 keeps its
    // comma and then fails the plain pattern.
    if (grouped.match(text).hasMatch())
        text.remove(QLatin1Char(','));
    static const QRegularExpression plain(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    if (!plain.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    // A text beyond the range of a double is refused rather than read as infinity.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace platform
