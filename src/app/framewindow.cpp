#include "app/framewindow.h"

#include "app/module1.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "platform/units.h"

#include <QImage>
#include <QLayout>
#include <algorithm>

namespace app {

namespace {

int pictureHeight(const char* name)
{
    const QImage picture(platform::programPath(QStringLiteral("bmp/") + QLatin1String(name)));
    return picture.isNull() ? 0 : picture.height();
}

} // namespace

void useFrameBanner(QWidget* window, QLayout* layout, const BannerOptions& options)
{
    useBanner(window, options);
    // The top band is its picture and 200 twips high; the bottom band, 660
    // twips high, starts 300 twips and its picture's height above the outer
    // bottom edge, so its top lies at most that far above the inner bottom.
    const int gap = platform::twipsToPixels(90);
    const int top = pictureHeight("top.bmp") + platform::twipsToPixels(200) + gap;
    const int bottom = pictureHeight("bottom.bmp") + platform::twipsToPixels(300) + gap;
    const QMargins m = layout->contentsMargins();
    layout->setContentsMargins(m.left(), std::max(m.top(), top), m.right(), std::max(m.bottom(), bottom));
}

AdministratorWindow::AdministratorWindow(const QString& refusal, const QString& refusalTitle, QWidget* parent)
    : QWidget(parent), m_refusal(refusal), m_refusalTitle(refusalTitle)
{
}

bool AdministratorWindow::allowed()
{
    if (IsAdministrator(shared().UserRights))
        return true;
    platform::MsgBox(m_refusal, platform::vbCritical, m_refusalTitle);
    return false;
}

bool AdministratorWindow::allowOpening()
{
    m_refused = !allowed();
    return !m_refused;
}

void AdministratorWindow::setVisible(bool visible)
{
    if (visible && m_refused) {
        deleteLater();
        return;
    }
    QWidget::setVisible(visible);
}

} // namespace app
