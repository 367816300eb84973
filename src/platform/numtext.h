#pragma once
// Numbers as the office's windows print and read them: plain decimal text
// ("300", not "300.00"; 0.1 + 0.2 as "0.3") and half-to-even rounding.
#include <QString>
#include <optional>

namespace platform {

// At most 15 significant digits, no trailing zeros, no exponent for the
// magnitudes an office sees; "-0" prints as "0".
QString numText(double value);

// Half to the even neighbour at `places` decimals (0.125 -> 0.12, 0.135 ->
// 0.14, 2.5 -> 2), judged on the decimal value the operator typed rather
// than on the binary double's last bits.
double roundHalfEven(double value, int places = 0);

// Reads a number typed by an operator: blanks around it, a sign, decimals,
// an exponent and thousands separators ("1,234.5") are accepted. An empty or
// non-number text gives no value.
std::optional<double> parseNumber(const QString& text);

} // namespace platform
