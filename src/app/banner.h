#pragma once
// The light blue background with a picture band across the top and one
// across the bottom that most windows show. The pictures are read from the
// program folder's bmp/ on every paint, so a replaced file shows at once; a
// missing or unreadable picture leaves its band out.
#include <QRectF>

class QLabel;
class QWidget;

namespace app {

// &HFFF7EF: red 239, green 247, blue 255.
inline constexpr qint64 kBannerBackColor = 0xFFF7EF;

struct BannerOptions {
    // False for a window whose own background already has the colour.
    bool setBackground = true;
    // The log-in window's picture holder: gets "bmp/icon.bmp" on every paint.
    QLabel* iconHolder = nullptr;
};

struct BannerBands {
    QRectF top;
    QRectF bottom;
};

// Where the bands go, in pixels of the window's inner area, from the
// window's inner width, its outer height (title bar and borders included)
// and the pictures' own heights: the top band is as wide as the inner area
// and 200 twips taller than its picture; the bottom band starts 300 twips
// plus its picture's height above the outer bottom edge and is 660 twips
// high whatever the picture's height.
BannerBands bannerBands(int innerWidth, int outerHeight, int topPictureHeight, int bottomPictureHeight);

// Paints the background and both bands on the window. Call it from the
// window's paint event (or let useBanner do so).
void PaintBanner(QWidget* window, const BannerOptions& options = {});

// Makes the window run PaintBanner on every paint, before its own painting.
void useBanner(QWidget* window, const BannerOptions& options = {});

} // namespace app
