#pragma once
// Mouse-wheel paging of grids and lists: while a grid has the keyboard focus,
// the window that holds it is hooked, and each single wheel notch with no key
// or mouse button held becomes one Page Down (notch towards the user) or
// Page Up (away from the user), queued to the focused control. Any other
// wheel movement (two notches at once, a fine-grained wheel, Shift or Ctrl
// held, a button down) passes on untouched.
#include <QObject>

class QWidget;

namespace app {

// The focus-gained handler of a hooked grid: hooks the window that holds it.
// Each window keeps its own hook; hooking a window twice changes nothing.
void HookGridWheel(QWidget* window);
// The focus-lost handler of the same grid: unhooks the window.
void UnhookGridWheel(QWidget* window);
bool isGridWheelHooked(const QWidget* window);

// Binds a grid's focus to the hook: focus gained hooks grid->window(), focus
// lost unhooks it.
void bindGridWheel(QWidget* grid);

// Sees the events of the hooked windows while at least one is hooked. A
// notch that it turns into a key is taken out: the key replaces it, so the
// grid moves exactly one page instead of also scrolling by itself.
class GridWheelProc : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace app
