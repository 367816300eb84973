#pragma once
// What the small windows of the frame share: the banner, with room kept
// around the controls so that its bands stay clear, and the check of the
// windows that only an administrator may use.
#include "app/banner.h"

#include <QString>
#include <QWidget>

class QLayout;

namespace app {

// Paints the banner on the window and keeps the layout's controls clear of
// its two bands.
void useFrameBanner(QWidget* window, QLayout* layout, const BannerOptions& options = {});

// A window that only an administrator ("per=1;") may open or act in,
// whatever way it was reached.
class AdministratorWindow : public QWidget {
public:
    void setVisible(bool visible) override;

protected:
    AdministratorWindow(const QString& refusal, const QString& refusalTitle, QWidget* parent);
    // True for an administrator; anyone else is told no.
    bool allowed();
    // For the window's load: when refused, the window goes away instead of
    // showing.
    bool allowOpening();

private:
    QString m_refusal;
    QString m_refusalTitle;
    bool m_refused = false;
};

} // namespace app
