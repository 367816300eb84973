/*
 * Paints the banner. PaintBanner loads the top, bottom and icon pictures from disk on each call,
 * fills the background when asked, places the two bands with bannerBands and draws the pictures
 * stretched into them. useBanner gives a window one BannerFilter, which calls PaintBanner on each
 * Paint event and returns false, so the window's own painting still runs afterwards. Calling
 * useBanner again on the same window only replaces the existing filter's options.
 */
#include "app/banner.h"

#include "platform/settings.h"
#include "platform/colors.h"
#include "platform/units.h"

#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace app {

namespace {

// Band geometry is worked out in twips and turned into pixels only at the end, in twipsToPx.
constexpr double kTopExtraTwips = 200;
constexpr double kBottomLiftTwips = 300;
constexpr double kBottomHeightTwips = 660;

double twipsToPx(double twips)
{
    return twips / platform::kTwipsPerPixel;
}

QImage loadPicture(const QString& name)
{
    // A missing or unreadable file gives a null image, and its band is left out.
    return QImage(platform::programPath(QStringLiteral("bmp/") + name));
}

// A top-level window's outer height includes its title bar and borders; a child widget has no
// frame, so its own height stands in.
int outerHeightOf(const QWidget* window)
{
    return window->isWindow() ? window->frameGeometry().height() : window->height();
}

void refreshIcon(QLabel* holder)
{
    const QImage icon = loadPicture(QStringLiteral("icon.bmp"));
    // Setting the picture repaints the holder, which repaints the window
    // behind it: set it only when it changed, or the two would paint forever.
    const QVariant shown = holder->property("BannerIcon");
    if (shown.isValid() && shown.value<QImage>() == icon)
        return;
    holder->setProperty("BannerIcon", icon);
    if (icon.isNull())
        holder->clear();
    else
        holder->setPixmap(QPixmap::fromImage(icon));
}

class BannerFilter : public QObject {
public:
    BannerFilter(QWidget* window, const BannerOptions& options)
        : QObject(window), m_window(window), m_setBackground(options.setBackground), m_icon(options.iconHolder)
    {
    }

    void setOptions(const BannerOptions& options)
    {
        m_setBackground = options.setBackground;
        m_icon = options.iconHolder;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // m_icon is a QPointer, so a holder that has been deleted reads as null and the icon step
        // is skipped.
        if (watched == m_window && event->type() == QEvent::Paint)
            PaintBanner(m_window, BannerOptions{m_setBackground, m_icon.data()});
        return false;
    }

private:
    QWidget* m_window;
    bool m_setBackground;
    QPointer<QLabel> m_icon;
};

} // namespace

// With an outer height of 6000 twips, a top picture of 600 twips and a bottom one of 900 twips:
// the top band is 800 twips high from y 0; the bottom band starts at 6000 - 900 - 300 = 4800 twips
// and is 660 twips high.
BannerBands bannerBands(int innerWidth, int outerHeight, int topPictureHeight, int bottomPictureHeight)
{
    const double outerTwips = platform::pixelsToTwips(outerHeight);
    const double topTwips = platform::pixelsToTwips(topPictureHeight) + kTopExtraTwips;
    const double bottomTop = outerTwips - platform::pixelsToTwips(bottomPictureHeight) - kBottomLiftTwips;
    return BannerBands{
        QRectF(0, 0, innerWidth, twipsToPx(topTwips)),
        QRectF(0, twipsToPx(bottomTop), innerWidth, twipsToPx(kBottomHeightTwips)),
    };
}

void PaintBanner(QWidget* window, const BannerOptions& options)
{
    if (!window)
        return;
    // Loaded on every paint, so a replaced file shows at the next repaint; a null image gives a
    // picture height of 0 and its band is not drawn.
    const QImage top = loadPicture(QStringLiteral("top.bmp"));
    const QImage bottom = loadPicture(QStringLiteral("bottom.bmp"));
    if (options.iconHolder)
        refreshIcon(options.iconHolder);

    QPainter painter(window);
    if (options.setBackground)
        painter.fillRect(window->rect(), platform::colorFromNumber(kBannerBackColor));
    const BannerBands bands =
        bannerBands(window->width(), outerHeightOf(window), top.isNull() ? 0 : top.height(),
                    bottom.isNull() ? 0 : bottom.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!top.isNull())
        painter.drawImage(bands.top, top);
    if (!bottom.isNull())
        painter.drawImage(bands.bottom, bottom);
}

void useBanner(QWidget* window, const BannerOptions& options)
{
    if (!window)
        return;
    // The filter is parented to the window, so an existing one is found among the window's
    // children and reused rather than stacking a second filter.
    for (QObject* child : window->children()) {
        if (auto* existing = dynamic_cast<BannerFilter*>(child)) {
            existing->setOptions(options);
            window->update();
            return;
        }
    }
    // The window owns the filter through its QObject parent, so it is deleted with the window.
    window->installEventFilter(new BannerFilter(window, options));
    window->update();
}

} // namespace app
