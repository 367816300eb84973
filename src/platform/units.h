#pragma once
// Twips and the window system's colour numbers, in which the office's
// layouts and colours are stored.
#include <QColor>

namespace platform {

inline constexpr int kTwipsPerPixel = 15;  // at 96 dots per inch

int twipsToPixels(int twips);
int pixelsToTwips(int pixels);

// A colour number (red in the low byte, then green, then blue) to a colour;
// numbers from hexadecimal 80000000 up name system colours, taken from the
// application's palette.
QColor colorFromNumber(qint64 number);
qint64 colorToNumber(const QColor& color);

} // namespace platform
