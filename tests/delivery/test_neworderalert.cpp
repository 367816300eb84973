// The new-order alert: its place in the lower right corner, the slide up of
// a window too tall for it, one chime per alert, and the close 20 seconds
// after its opening that a further showing does not put off.
#include "app/forms.h"
#include "delivery/NewOrdAlt.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "platform/units.h"
#include "testenv.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QtTest>

namespace SoundHook = platform::SoundHook;

class TestNewOrderAlert : public QObject {
    Q_OBJECT

    std::unique_ptr<testenv::ProgramFolder> m_folder;

    static QRect screen() { return QGuiApplication::primaryScreen()->geometry(); }
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private slots:
    void initTestCase() { m_folder = std::make_unique<testenv::ProgramFolder>(false); }
    void cleanupTestCase() { m_folder.reset(); }
    void init()
    {
        SoundHook::install();
        SoundHook::clear();
    }
    void cleanup()
    {
        app::forms::unloadAllExcept(nullptr);
        settle();
        SoundHook::uninstall();
    }

    void theAlertChimesInTheLowerRightCorner()
    {
        NewOrdAlt* w = app::forms::show<NewOrdAlt>();
        QCOMPARE(w->windowTitle(), QStringLiteral("消息提醒"));
        QCOMPARE(w->Label1->text(), QStringLiteral("您有新的订单，请及时处理"));
        QCOMPARE(w->size(), QSize(platform::twipsToPixels(3960), platform::twipsToPixels(1725)));
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(w->windowFlags() & Qt::WindowStaysOnTopHint));
        QCOMPARE(SoundHook::played(), QStringList{platform::programPath(QStringLiteral("alert.mp3"))});
        QCOMPARE(SoundHook::playingNow(), 1);

        const QPoint placed = w->pos();
        QCOMPARE(w->frameGeometry().right(), screen().right());
        QCOMPARE(placed.y(), screen().bottom() + 1 - platform::twipsToPixels(2800));
        // Low enough already: the first tick stops the slide, nothing moves.
        QVERIFY(w->Timer1->isActive());
        QCOMPARE(w->Timer1->interval(), 10);
        w->Timer1_Timer();
        QVERIFY(!w->Timer1->isActive());
        QCOMPARE(w->pos(), placed);
        QVERIFY(w->Timer2->isActive());
        QCOMPARE(w->Timer2->interval(), 20000);
    }

    void aWindowBelowTheScreensEdgeSlidesUp()
    {
        NewOrdAlt* w = app::forms::show<NewOrdAlt>();
        const int step = platform::twipsToPixels(30);
        const int bottom = screen().bottom() + 1;
        // As a taller window would start: its lower edge 25 pixels below the screen.
        w->move(w->x(), bottom - w->frameGeometry().height() + 25);
        const int startY = w->y();
        w->Timer1->start();
        int ticks = 0;
        while (w->Timer1->isActive() && ticks < 100) {
            w->Timer1_Timer();
            ++ticks;
        }
        const int moved = startY - w->y();
        QCOMPARE(moved % step, 0);
        QVERIFY(w->frameGeometry().bottom() + 1 <= bottom);
        QVERIFY(w->frameGeometry().bottom() + 1 > bottom - step);
        QCOMPARE(ticks, moved / step + 1);
    }

    void aSecondOrderOnlyShowsTheOpenAlert()
    {
        NewOrdAlt* w = app::forms::show<NewOrdAlt>();
        const QPoint placed = w->pos();
        QTest::qWait(300);
        const int left = w->Timer2->remainingTime();
        QVERIFY(left <= 20000 - 250);
        NewOrdAlt* again = app::forms::show<NewOrdAlt>();
        QCOMPARE(again, w);
        QCOMPARE(SoundHook::played().size(), 1);
        QCOMPARE(w->pos(), placed);
        // Still counting from the first opening.
        QVERIFY(w->Timer2->remainingTime() <= left);
    }

    void theAlertClosesItselfAndTheNextIsFresh()
    {
        NewOrdAlt* w = app::forms::show<NewOrdAlt>();
        QCOMPARE(SoundHook::playingNow(), 1);
        // The close timer's own signal ends the alert and its chime.
        w->Timer2->start(20);
        QTRY_VERIFY(!app::forms::isLoaded<NewOrdAlt>());
        settle();
        QCOMPARE(SoundHook::playingNow(), 0);

        // The next new order opens a fresh alert with its own chime and time.
        NewOrdAlt* next = app::forms::show<NewOrdAlt>();
        QCOMPARE(SoundHook::played().size(), 2);
        QVERIFY(next->Timer2->remainingTime() > 19000);

        // Closed early by the operator: the same.
        next->close();
        settle();
        QVERIFY(!app::forms::isLoaded<NewOrdAlt>());
        QCOMPARE(SoundHook::playingNow(), 0);
        app::forms::show<NewOrdAlt>();
        QCOMPARE(SoundHook::played().size(), 3);
    }

    void withoutTheHookAMissingFileIsSilent()
    {
        SoundHook::uninstall();
        platform::Sound sound;
        sound.play(platform::programPath(QStringLiteral("no-such-alert.mp3")));
        QVERIFY(!sound.playing());
    }
};

QTEST_MAIN(TestNewOrderAlert)
#include "test_neworderalert.moc"
