/*
 * Keeps a list of hooked windows and, while that list is not empty, one application-wide
 * GridWheelProc filter. The filter turns single vertical wheel notches over those windows into
 * Page Up or Page Down key presses posted to the focused widget. FocusBinding ties a grid's focus
 * events to HookGridWheel and UnhookGridWheel on the grid's top-level window. prune drops
 * destroyed windows and removes the filter once none is left.
 */
#include "app/wheelhook.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

namespace app {

namespace {

// One notch in angleDelta units; only a delta of exactly 120 or -120 vertically, with zero
// horizontal movement, counts.
constexpr int kNotch = 120;

struct HookState {
    QList<QPointer<QWidget>> windows;
    QPointer<GridWheelProc> proc;
};

HookState& state()
{
    static HookState s;
    return s;
}

void prune()
{
    HookState& s = state();
    // A QPointer turns null when its window is destroyed, so destroyed windows drop out here.
    s.windows.removeIf([](const QPointer<QWidget>& w) { return w.isNull(); });
    if (s.windows.isEmpty() && s.proc) {
        if (qApp)
            qApp->removeEventFilter(s.proc);
        s.proc->deleteLater();
        s.proc = nullptr;
    }
}

const QWidget* hookedWindowOf(const QWidget* widget)
{
    for (const QPointer<QWidget>& w : state().windows) {
        // A wheel event counts when it targets a hooked window itself or any widget inside it.
        if (w && (w == widget || w->isAncestorOf(widget)))
            return w;
    }
    return nullptr;
}

class FocusBinding : public QObject {
public:
    explicit FocusBinding(QWidget* grid) : QObject(grid), m_grid(grid) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_grid) {
            // The filter returns false, so the grid still receives its focus events.
            if (event->type() == QEvent::FocusIn)
                HookGridWheel(m_grid->window());
            else if (event->type() == QEvent::FocusOut)
                UnhookGridWheel(m_grid->window());
        }
        return false;
    }

private:
    QWidget* m_grid;
};

} // namespace

void HookGridWheel(QWidget* window)
{
    if (!window || !qApp)
        return;
    // Pruning first lets a destroyed window's entry go before the duplicate check.
    prune();
    HookState& s = state();
    if (isGridWheelHooked(window))
        return;
    s.windows.append(window);
    // A single filter, parented to qApp, serves all hooked windows.
    if (!s.proc) {
        s.proc = new GridWheelProc(qApp);
        qApp->installEventFilter(s.proc);
    }
}

void UnhookGridWheel(QWidget* window)
{
    if (!window)
        return;
    state().windows.removeAll(QPointer<QWidget>(window));
    prune();
}

bool isGridWheelHooked(const QWidget* window)
{
    for (const QPointer<QWidget>& w : state().windows) {
        if (w && w == window)
            return true;
    }
    return false;
}

void bindGridWheel(QWidget* grid)
{
    // The binding is parented to the grid, so it is deleted along with the grid.
    if (grid)
        grid->installEventFilter(new FocusBinding(grid));
}

bool GridWheelProc::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel || !watched->isWidgetType())
        return false;
    if (!hookedWindowOf(static_cast<QWidget*>(watched)))
        return false;
    const auto* wheel = static_cast<QWheelEvent*>(event);
    // A mouse button held, or Shift or Ctrl held, lets the wheel event pass unchanged.
    if (wheel->buttons() != Qt::NoButton || (wheel->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
        return false;
    int key = 0;
    // (0, -120) becomes Page Down and (0, 120) becomes Page Up; for example, (0, -240) or (0, 60)
    // passes through.
    if (wheel->angleDelta() == QPoint(0, -kNotch))
        key = Qt::Key_PageDown;
    else if (wheel->angleDelta() == QPoint(0, kNotch))
        key = Qt::Key_PageUp;
    if (!key)
        return false;
    if (QWidget* focus = QApplication::focusWidget()) {
        // The keys are posted, not sent, so they arrive after this filter returns. Even with no
        // focus widget, the notch is still swallowed.
        QCoreApplication::postEvent(focus, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
        QCoreApplication::postEvent(focus, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
    }
    return true;
}

} // namespace app
