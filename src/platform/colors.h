#pragma once
// The window system's colour numbers, in which the office's colours are
// stored.
#include "platform/windowservice.h"

#include <QColor>
#include <optional>

namespace platform {

// A colour number (red in the low byte, then green, then blue) to a colour;
// numbers from hexadecimal 80000000 up name system colours, taken from the
// application's palette.
QColor colorFromNumber(qint64 number);
qint64 colorToNumber(const QColor& color);

// The colour number a colour value stands for, as the window system
// translates it: a colour number as it is, a palette-relative colour
// without its flag byte, a system colour reference as the colour it names
// now. None for a value that is neither (an unknown system colour, any
// other flag byte).
std::optional<qint32> translateColor(qint32 colour);
// A colour number as a brush takes it, untranslated: the low three bytes
// are red, green and blue.
QColor brushColor(qint32 colour);

} // namespace platform
