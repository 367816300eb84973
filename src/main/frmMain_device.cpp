// The caller-ID box: its channels set up when the window loads and the box
// closed when it unloads; and the window's three timers.
#include "main/frmMain.h"

#include <QTableWidget>
#include <QTimer>

// The device poll runs only once the box is set up; the reminder and
// web-order polls run from the moment the window loads.
void frmMain::createTimers()
{
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, &frmMain::Timer1_Timer);
    // The poll's line-status grid: a header row and a row for every channel
    // it may address.
    StatusGridV = new QTableWidget(kMaxChannels + 2, 6, this);
    StatusGridV->setObjectName(QStringLiteral("StatusGridV"));
    StatusGridV->hide();
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(60000);
    connect(Timer2, &QTimer::timeout, this, &frmMain::Timer2_Timer);
    Timer2->start();
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(7600);
    connect(Timer3, &QTimer::timeout, this, &frmMain::Timer3_Timer);
    Timer3->start();
}

// Every channel the box reports, up to 32, is marked idle; those in use
// (type not 0) are opened with key and caller-ID detection. Without the
// box's library nothing is called and the poll stays off, for its loop
// would never see the end of the messages.
void frmMain::setUpCallerIdBox()
{
    Timer1->stop();
    if (!CallerIdBox.present())
        return;
    ChannelCount = CallerIdBox.GX_GetTotalVoiceChannel();
    if (ChannelCount > kMaxChannels)
        ChannelCount = kMaxChannels;
    for (qint16 c = 0; c < ChannelCount; ++c) {
        ChannelType[c] = CallerIdBox.GX_GetChannelType(c);
        ChannelState[c] = Idle;
        if (ChannelType[c] != 0) {
            CallerIdBox.GX_OpenChannel(c);
            CallerIdBox.GX_StartDetectDTMF(c, 0);
            CallerIdBox.GX_StartDetectCallerID(c);
        }
    }
    Timer1->setInterval(50);
    Timer1->start();
}

void frmMain::closeCallerIdBox()
{
    if (!CallerIdBox.present())
        return;
    CallerIdBox.GX_CloseFaxFunction();
    CallerIdBox.GX_CloseSystem();
}
