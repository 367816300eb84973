#include "main/menubarfit.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <QtMath>

namespace mainwin {

namespace {

constexpr qreal kNarrowest = 0.7;

// The program's style, with the captions of menu bar items drawn
// horizontally condensed by `condense`. Set on the menu bar alone; the menus
// it opens keep the program's style.
class CondensedCaptions : public QProxyStyle {
public:
    CondensedCaptions() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    qreal condense = 1.0;

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        if (type == CT_MenuBarItem && condense < 1.0 && !size.isEmpty())
            return QProxyStyle::sizeFromContents(type, option, QSize(qCeil(size.width() * condense), size.height()),
                                                 widget);
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole role) const override
    {
        if (condense >= 1.0) {
            QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
            return;
        }
        painter->save();
        const qreal middle = rect.x() + rect.width() / 2.0;
        painter->translate(middle, 0);
        painter->scale(condense, 1);
        painter->translate(-middle, 0);
        const int wide = qCeil(rect.width() / condense);
        const QRect widened(qRound(middle - wide / 2.0), rect.y(), wide, rect.height());
        QProxyStyle::drawItemText(painter, widened, flags, palette, enabled, text, role);
        painter->restore();
    }
};

// Watches the bar: whenever its width or its items change, works out how
// much the captions must be condensed to fit.
class MenuBarFitter : public QObject {
public:
    MenuBarFitter(QMenuBar* bar, CondensedCaptions* style) : QObject(bar), m_bar(bar), m_style(style)
    {
        bar->installEventFilter(this);
    }

    void fit()
    {
        if (m_fitting)
            return;
        m_fitting = true;
        // From the estimate down, a step at a time, until the bar shows
        // every item (the rounding of each item's place is the bar's own).
        qreal wanted = condenseFor(m_bar->width());
        apply(wanted);
        while (!everyItemShows() && wanted > kNarrowest) {
            wanted = std::max(kNarrowest, wanted - 0.01);
            apply(wanted);
        }
        m_fitting = false;
    }

private:
    void apply(qreal condense)
    {
        if (qFuzzyCompare(condense, m_style->condense))
            return;
        m_style->condense = condense;
        // The bar works out its items' places again, as after a new font.
        QEvent changed(QEvent::FontChange);
        QCoreApplication::sendEvent(m_bar, &changed);
        m_bar->update();
    }

    bool everyItemShows() const
    {
        const QRect bar = m_bar->rect();
        for (QAction* action : m_bar->actions()) {
            if (!action->isVisible() || action->isSeparator())
                continue;
            const QRect place = m_bar->actionGeometry(action);
            if (place.isEmpty() || !bar.contains(place))
                return false;
        }
        return true;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::ActionAdded:
        case QEvent::ActionChanged:
        case QEvent::ActionRemoved:
        case QEvent::Show:
            fit();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The share of their own width the captions may take in `width`
    // pixels: 1 when they fit as they are.
    qreal condenseFor(int width) const
    {
        const QStyle* style = m_bar->style();
        const QFontMetrics metrics = m_bar->fontMetrics();
        const qreal saved = m_style->condense;
        m_style->condense = 1.0;
        int captions = 0;
        int room = width - 2 * style->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, m_bar)
                   - style->pixelMetric(QStyle::PM_MenuBarHMargin, nullptr, m_bar);
        const int spacing = style->pixelMetric(QStyle::PM_MenuBarItemSpacing, nullptr, m_bar);
        int items = 0;
        for (QAction* action : m_bar->actions()) {
            if (!action->isVisible() || action->isSeparator())
                continue;
            const QSize text = metrics.size(Qt::TextShowMnemonic, action->text());
            QStyleOptionMenuItem option;
            option.initFrom(m_bar);
            option.text = action->text();
            const QSize item = style->sizeFromContents(QStyle::CT_MenuBarItem, &option, text, m_bar);
            captions += text.width();
            room -= item.width() - text.width() + spacing;
            ++items;
        }
        m_style->condense = saved;
        // A pixel of slack per item for the rounding of each place.
        room -= items;
        if (captions <= 0 || captions <= room)
            return 1.0;
        return std::max(kNarrowest, qreal(std::max(room, 0)) / captions);
    }

    QPointer<QMenuBar> m_bar;
    CondensedCaptions* m_style;
    bool m_fitting = false;
};

} // namespace

void fitMenuBar(QMenuBar* bar)
{
    auto* style = new CondensedCaptions;
    style->setParent(bar);
    bar->setStyle(style);
    auto* fitter = new MenuBarFitter(bar, style);
    fitter->fit();
}

} // namespace mainwin
