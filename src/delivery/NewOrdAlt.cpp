#include "delivery/NewOrdAlt.h"

#include "platform/settings.h"
#include "platform/sound.h"
#include "platform/units.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace {

QRect screenRect()
{
    // The whole screen, the task bar included.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

} // namespace

NewOrdAlt::NewOrdAlt(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("NewOrdAlt"));
    setWindowTitle(QStringLiteral("消息提醒"));
    setFixedSize(platform::twipsToPixels(kWidthTwips), platform::twipsToPixels(kHeightTwips));

    Label1 = new QLabel(QStringLiteral("您有新的订单，请及时处理"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(platform::twipsToPixels(360), platform::twipsToPixels(480), platform::twipsToPixels(2895),
                        platform::twipsToPixels(255));
    WindowsMediaPlayer1 = new platform::Sound(this);
    WindowsMediaPlayer1->setObjectName(QStringLiteral("WindowsMediaPlayer1"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &NewOrdAlt::Timer1_Timer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(kCloseAfterMs);
    Timer2->setTimerType(Qt::PreciseTimer);
    connect(Timer2, &QTimer::timeout, this, &NewOrdAlt::Timer2_Timer);
    // Counts from the loading, not from any later showing.
    Timer2->start();

    Form_Load();
}

void NewOrdAlt::Form_Load()
{
    WindowsMediaPlayer1->play(platform::programPath(QStringLiteral("alert.mp3")));
    // The frame's size is known once the window is shown, so the place is
    // set again after showing for the right edge to lie on the screen's.
    const QRect screen = screenRect();
    const int top = screen.bottom() + 1 - platform::twipsToPixels(kTopFromBottomTwips);
    move(screen.right() + 1 - frameGeometry().width(), top);
    show();
    move(screen.right() + 1 - frameGeometry().width(), top);
    Timer1->start();
}

void NewOrdAlt::Timer1_Timer()
{
    const QRect frame = frameGeometry();
    if (frame.top() + frame.height() > screenRect().bottom() + 1)
        move(x(), y() - platform::twipsToPixels(kStepTwips));
    else
        Timer1->stop();
}

void NewOrdAlt::Timer2_Timer()
{
    Timer2->stop();
    close();
}
