#include "platform/colors.h"

#include <QGuiApplication>
#include <QPalette>
#include <optional>

namespace platform {

namespace {

QColor systemColor(int index)
{
    const QPalette pal = QGuiApplication::instance() ? QGuiApplication::palette() : QPalette();
    switch (index) {
    case 1:   // desktop
    case 12:  // application workspace
        return pal.color(QPalette::Dark);
    case 2:   // active caption
    case 13:  // highlight
        return pal.color(QPalette::Highlight);
    case 14:  // highlight text
        return pal.color(QPalette::HighlightedText);
    case 4:   // menu
    case 15:  // button face
        return pal.color(QPalette::Button);
    case 5:   // window
        return pal.color(QPalette::Base);
    case 6:   // window frame
    case 16:  // button shadow
        return pal.color(QPalette::Shadow);
    case 7:   // menu text
    case 8:   // window text
        return pal.color(QPalette::Text);
    case 17:  // grey text
        return pal.color(QPalette::Disabled, QPalette::Text);
    case 18:  // button text
        return pal.color(QPalette::ButtonText);
    case 20:  // button highlight
        return pal.color(QPalette::Light);
    case 24:  // tooltip background
        return pal.color(QPalette::ToolTipBase);
    case 23:  // tooltip text
        return pal.color(QPalette::ToolTipText);
    default:
        return pal.color(QPalette::Window);
    }
}

} // namespace

QColor colorFromNumber(qint64 number)
{
    if (number >= 0x80000000LL && number <= 0xFFFFFFFFLL)
        return systemColor(int(number & 0xFF));
    if (number < 0)
        return systemColor(int(number & 0xFF));
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

qint64 colorToNumber(const QColor& color)
{
    return qint64(color.red()) | (qint64(color.green()) << 8) | (qint64(color.blue()) << 16);
}

std::optional<qint32> translateColor(qint32 colour)
{
    const quint32 value = quint32(colour);
    switch (value >> 24) {
    case 0x00:  // a colour number
        return colour;
    case 0x02:  // a colour relative to the palette: the colour itself
        return qint32(value & 0xFFFFFF);
    case 0x80: {  // a system colour, by its index
        const quint32 index = value & 0xFFFFFF;
        constexpr quint32 kLastSystemColour = 30;
        if (index > kLastSystemColour)
            return std::nullopt;
        return qint32(colorToNumber(colorFromNumber(value)) & 0xFFFFFF);
    }
    default:
        return std::nullopt;
    }
}

QColor brushColor(qint32 colour)
{
    const quint32 value = quint32(colour);
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

} // namespace platform
