// Wheel paging of a focused grid: one notch is one page, nothing else is.
#include "app/wheelhook.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Counts the page keys a widget receives.
class KeySpy : public QObject {
public:
    // Each counter grows by one per key press of its kind. Any key other than the two page keys
    // counts in other.
    int pageDown = 0;
    int pageUp = 0;
    int other = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            (key == Qt::Key_PageDown ? pageDown : key == Qt::Key_PageUp ? pageUp : other)++;
        }
        // Returning false lets the key reach the widget, so the page key still moves the grid's
        // current row.
        return false;
    }
};

// The grid has 200 rows and starts at row 100, so a page move in either direction stays inside it.
// Each spy records the keys that reach its own widget.
struct Window {
    QWidget window;
    QTableWidget* grid;
    QLineEdit* text1;
    KeySpy gridKeys;
    KeySpy textKeys;

    Window()
    {
        auto* layout = new QVBoxLayout(&window);
        text1 = new QLineEdit(&window);
        grid = new QTableWidget(200, 2, &window);
        for (int r = 0; r < 200; ++r)
            grid->setItem(r, 0, new QTableWidgetItem(QString::number(r)));
        layout->addWidget(text1);
        layout->addWidget(grid);
        window.resize(300, 300);
        grid->installEventFilter(&gridKeys);
        text1->installEventFilter(&textKeys);
        app::bindGridWheel(grid);
    }

    // Focus is only given inside the active window, so the function waits for activation first. It
    // returns false when activation or focus fails, so the test stops at its QVERIFY.
    bool showAndFocusGrid()
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        grid->setFocus();
        grid->setCurrentCell(100, 0);
        return grid->hasFocus();
    }
};

// The wheel is aimed at the target's centre, with only an angle delta and no pixel delta.
// Processing events after the synchronous send lets anything the hook queued arrive before the
// counts are read.
void wheel(QWidget* target, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           Qt::MouseButtons buttons = Qt::NoButton)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), angle, buttons, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
    QCoreApplication::processEvents();
}

} // namespace

class TestWheelHook : public QObject {
    Q_OBJECT

private slots:
    void notch_data();
    void notch();
    void wheelOverAnotherControlPagesTheFocusedGrid();
    void focusGoneUnhooks();
    void eachWindowKeepsItsOwnHook();
};

// Only one vertical notch of exactly 120, with no modifier and no button held, counts as a page.
// -120 (towards the user) gives PageDown and +120 gives PageUp. For example, -240 and -60 give no
// key at all.
void TestWheelHook::notch_data()
{
    QTest::addColumn<QPoint>("angle");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("pageDown");
    QTest::addColumn<int>("pageUp");
    const int none = Qt::NoModifier;
    QTest::newRow("one notch towards the user") << QPoint(0, -120) << none << 0 << 1 << 0;
    QTest::newRow("one notch away") << QPoint(0, 120) << none << 0 << 0 << 1;
    QTest::newRow("two notches at once") << QPoint(0, -240) << none << 0 << 0 << 0;
    QTest::newRow("fine-grained wheel") << QPoint(0, -60) << none << 0 << 0 << 0;
    QTest::newRow("shift held") << QPoint(0, -120) << int(Qt::ShiftModifier) << 0 << 0 << 0;
    QTest::newRow("ctrl held") << QPoint(0, 120) << int(Qt::ControlModifier) << 0 << 0 << 0;
    QTest::newRow("button down") << QPoint(0, -120) << none << int(Qt::LeftButton) << 0 << 0;
    QTest::newRow("sideways") << QPoint(120, 0) << none << 0 << 0 << 0;
}

void TestWheelHook::notch()
{
    QFETCH(QPoint, angle);
    QFETCH(int, modifiers);
    QFETCH(int, buttons);
    QFETCH(int, pageDown);
    QFETCH(int, pageUp);
    Window w;
    QVERIFY(w.showAndFocusGrid());
    // The hook belongs to the window and is switched on by the grid having focus.
    QVERIFY(app::isGridWheelHooked(&w.window));
    const int rowBefore = w.grid->currentRow();

    wheel(w.grid->viewport(), angle, Qt::KeyboardModifiers(modifiers), Qt::MouseButtons(buttons));
    QCOMPARE(w.gridKeys.pageDown, pageDown);
    QCOMPARE(w.gridKeys.pageUp, pageUp);
    QCOMPARE(w.gridKeys.other, 0);
    QCOMPARE(w.textKeys.pageDown + w.textKeys.pageUp, 0);
    // The key moves the grid a page; without one the current row stays.
    if (pageDown)
        QVERIFY(w.grid->currentRow() > rowBefore);
    else if (pageUp)
        QVERIFY(w.grid->currentRow() < rowBefore);
    else
        QCOMPARE(w.grid->currentRow(), rowBefore);
}

void TestWheelHook::wheelOverAnotherControlPagesTheFocusedGrid()
{
    Window w;
    QVERIFY(w.showAndFocusGrid());
    // The wheel lands over the line edit, yet the page key goes to the focused grid and none
    // reaches the edit.
    wheel(w.text1, QPoint(0, -120));
    QCOMPARE(w.gridKeys.pageDown, 1);
    QCOMPARE(w.textKeys.pageDown, 0);

    // A wheel the hook passes on still reaches the grid's own handling.
    const int scrolled = w.grid->verticalScrollBar()->value();
    // The -240 wheel is no single notch, so the hook passes it on. The grid then scrolls by its
    // own handling without a second PageDown.
    wheel(w.grid->viewport(), QPoint(0, -240));
    QVERIFY(w.grid->verticalScrollBar()->value() > scrolled);
    QCOMPARE(w.gridKeys.pageDown, 1);
}

void TestWheelHook::focusGoneUnhooks()
{
    Window w;
    QVERIFY(w.showAndFocusGrid());
    w.text1->setFocus();
    QVERIFY(w.text1->hasFocus());
    // Moving focus off the grid unhooks the window, so wheels over either control send no page
    // key.
    QVERIFY(!app::isGridWheelHooked(&w.window));
    wheel(w.grid->viewport(), QPoint(0, -120));
    wheel(w.text1, QPoint(0, 120));
    QCOMPARE(w.gridKeys.pageDown + w.gridKeys.pageUp, 0);
    QCOMPARE(w.textKeys.pageDown + w.textKeys.pageUp, 0);

    // Back on the grid, the wheel pages it again.
    w.grid->setFocus();
    QVERIFY(app::isGridWheelHooked(&w.window));
    wheel(w.grid->viewport(), QPoint(0, -120));
    QCOMPARE(w.gridKeys.pageDown, 1);
}

void TestWheelHook::eachWindowKeepsItsOwnHook()
{
    QWidget a;
    QWidget b;
    app::HookGridWheel(&a);
    // Hooking twice is a single hook: one unhook below clears it.
    app::HookGridWheel(&a);  // twice changes nothing
    app::HookGridWheel(&b);
    app::UnhookGridWheel(&a);
    QVERIFY(!app::isGridWheelHooked(&a));
    // Unhooking a leaves b hooked, so the hook state is kept per window.
    QVERIFY(app::isGridWheelHooked(&b));
    {
        // This window is hooked and then destroyed at the end of the block. The calls on b
        // afterwards must still work.
        QWidget gone;
        app::HookGridWheel(&gone);
    }
    app::UnhookGridWheel(&b);
    QVERIFY(!app::isGridWheelHooked(&b));
}

QTEST_MAIN(TestWheelHook)
#include "test_wheelhook.moc"
