// The device poll of the caller-ID box and the incoming-call handler.
#include "main/frmMain.h"

#include "app/connection.h"
#include "app/forms.h"
#include "app/module1.h"
#include "calls/GtNewNo.h"
#include "calls/frmPoP2.h"
#include "calls/incoming.h"
#include "customers/cardopener.h"
#include "platform/msgbox.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTableWidget>

namespace {

using platform::DeviceEvent;

bool is(qint16 event, DeviceEvent which)
{
    return event == static_cast<qint16>(which);
}

// A failed open or write of a call: the operator still has the caller on
// the line, so is told the number with the cause.
void tellCallNotRecorded(const QString& number, const db::Error& error)
{
    if (db::isBusy(error) || db::isNotADatabase(error)) {
        app::tellConnectionProblem(error);
        return;
    }
    platform::MsgBox(QStringLiteral("来电 %1 未能记录：%2").arg(number, error.message), platform::vbExclamation);
}

} // namespace

QString frmMain::statusCell(int channel, int column) const
{
    const QTableWidgetItem* item = StatusGridV->item(channel + 1, column);
    return item ? item->text() : QString();
}

void frmMain::setStatusCell(int channel, int column, const QString& text)
{
    const int row = channel + 1;
    if (row >= StatusGridV->rowCount() || column >= StatusGridV->columnCount())
        return;
    if (QTableWidgetItem* item = StatusGridV->item(row, column))
        item->setText(text);
    else
        StatusGridV->setItem(row, column, new QTableWidgetItem(text));
}

// A tick that begins while an earlier tick is still inside its loop returns at once, so the device
// queue is never drained by two loops at the same time.
void frmMain::Timer1_Timer()
{
    if (PollBusy)
        return;
    PollBusy = true;
    // The queue is drained whole; a request that brings no message ends
    // the tick.
    while (CallerIdBox.present()) {
        platform::DeviceMessage message{};
        // Any nonzero return from the box ends the drain; only zero means a message was filled in.
        if (CallerIdBox.GX_GetMessageForWindows(GX_MESSAGES_VOICE, &message) != 0)
            break;
        const qint16 channel = message.channel;
        // Channels 0 through kMaxChannels inclusive are accepted; a message for any other channel
        // is skipped and the loop goes on to the next one.
        if (channel < 0 || channel > kMaxChannels)
            continue;
        // Channels the box did not report at start-up keep state 0.
        if (ChannelState[channel] == Idle)
            handleIdleMessage(channel, message.event);
        else if (ChannelState[channel] == InCall)
            handleInCallMessage(channel, message.event);
    }
    PollBusy = false;
}

void frmMain::handleIdleMessage(qint16 channel, qint16 event)
{
    // RingSeen records that the line rang before pick-up; OffHook reads it to tell an incoming
    // call from an outgoing one, and it is reset when recording starts or the call ends.
    if (is(event, DeviceEvent::Ringing)) {
        setStatusCell(channel, 2, QStringLiteral("Ring"));
        RingSeen[channel] = 1;
    } else if (is(event, DeviceEvent::FskCallerId)) {
        // Fresh zeroed buffers are made for each read; the number lands in the member
        // CallerIdText, while the two work buffers take the box's other output and are dropped.
        CallerIdText = QByteArray(GX_TEXT_BUFFER_SIZE, '\0');
        QByteArray work1(GX_TEXT_BUFFER_SIZE, '\0');
        QByteArray work2(GX_TEXT_BUFFER_SIZE, '\0');
        const qint16 read = CallerIdBox.GX_GetFskCallerID(channel, work1.data(), CallerIdText.data(), work2.data());
        // An FSK caller ID disarms detection, read or not.
        CallerIdBox.GX_StartDetectCallerID(channel);
        // Only a zero return passes the text on as a call.
        if (read == 0)
            HandleIncomingCall(channel, CallerIdText);
    } else if (is(event, DeviceEvent::DtmfCallerId)) {
        CallerIdText = QByteArray(GX_TEXT_BUFFER_SIZE, '\0');
        // As with FSK, only a zero return passes the number on.
        if (CallerIdBox.GX_GetDTMFCallerID(channel, CallerIdText.data()) == 0)
            HandleIncomingCall(channel, CallerIdText);
    } else if (is(event, DeviceEvent::OffHook)) {
        // The label follows RingSeen. The channel moves to InCall only through startRecording, so
        // with RecordCallsFlag set to anything but exactly "1" the channel stays Idle.
        setStatusCell(channel, 2, RingSeen[channel] ? QStringLiteral("Recording In") : QStringLiteral("Recording Out"));
        if (app::shared().RecordCallsFlag == QLatin1String("1"))
            startRecording(channel);
    } else if (is(event, DeviceEvent::Disconnected)) {
        setStatusCell(channel, 2, QStringLiteral("Disconnect"));
    } else if (is(event, DeviceEvent::Connected)) {
        setStatusCell(channel, 2, QStringLiteral("Connect"));
    }
}

void frmMain::handleInCallMessage(qint16 channel, qint16 event)
{
    // The key buffer is zeroed and one key is read; each key is appended to what column 5 already
    // shows, so the digits build up over the call.
    if (is(event, DeviceEvent::DtmfKey)) {
        DtmfKeyBuffer.fill(0);
        if (CallerIdBox.GX_GetDTMFKey(channel, 1, DtmfKeyBuffer.data()) == 0)
            setStatusCell(channel, 5, statusCell(channel, 5) + QChar(DtmfKeyBuffer[0]));
    } else if (is(event, DeviceEvent::OnHook) || is(event, DeviceEvent::Disconnected)) {
        // Either end of the call stops recording, clears columns 3 to 5 (the key digits among
        // them), forgets the ring and returns the channel to Idle.
        CallerIdBox.GX_StopRecordVoice(channel);
        setStatusCell(channel, 2, is(event, DeviceEvent::OnHook) ? QStringLiteral("Idle") : QStringLiteral("Disconnect"));
        for (int column : {3, 4, 5})
            setStatusCell(channel, column, QString());
        RingSeen[channel] = 0;
        ChannelState[channel] = Idle;
    }
}

// The file is named after the answer time, the line's caller and the line;
// the line's newest call record of that number names the file before the
// recording starts, and keeps it should the start fail.
void frmMain::startRecording(qint16 channel)
{
    const QString number = CurrentCallNumber[channel];
    const QString fileName = calls::recordingFileName(QDateTime::currentDateTime(), number, channel);
    const QString path = QDir(app::shared().RecordingFolder).filePath(fileName);
    if (!number.isEmpty()) {
        // A failed open or link is reported, but recording goes ahead regardless.
        db::Status opened;
        if (const db::DatabasePtr conn = app::openConnection(app::shared().ConnStr, &opened)) {
            const auto linked = calls::linkRecording(*conn, number, fileName);
            if (!linked)
                tellCallNotRecorded(number, linked.error());
        } else {
            tellCallNotRecorded(number, opened.error());
        }
    }
    // Cleared so that the next call on this channel cannot reuse this caller's number.
    CurrentCallNumber[channel].clear();
    // The path is converted to the file system's 8-bit encoding for the device call.
    const QByteArray nativePath = QFile::encodeName(path);
    // A failed start only marks the cell; the channel still becomes InCall, so the hang-up cleanup
    // in handleInCallMessage runs.
    if (CallerIdBox.GX_StartRecordWaveFile(channel, nativePath.constData(), GX_WAVE_PCM16_8K, -1, 0) != 0)
        setStatusCell(channel, 2, QStringLiteral("Record Error"));
    RingSeen[channel] = 0;
    ChannelState[channel] = InCall;
}

void frmMain::HandleIncomingCall(qint16 channel, const QByteArray& numberText)
{
    app::Module1& m = app::shared();
    const QString number = calls::cleanNumber(QString::fromLatin1(numberText), m.OutsideLinePrefix);
    // The number is stored before the plausibility check, so a later OffHook names and links the
    // recording with it even when it is rejected here.
    CurrentCallNumber[channel] = number;
    // An implausible number leaves LastCallerNumber alone and opens no connection.
    if (!calls::isPlausibleNumber(number))
        return;
    LastCallerNumber = number;

    db::Status opened;
    const db::DatabasePtr conn = app::openConnection(m.ConnStr, &opened);
    if (!conn) {
        tellCallNotRecorded(number, opened.error());
        return;
    }
    const auto written = calls::recordIncomingCall(*conn, number, m.UserName, QDateTime::currentDateTime());
    if (!written) {
        tellCallNotRecorded(number, written.error());
        return;
    }
    switch (written->outcome) {
    case calls::CallOutcome::SeveralFound:
        // The chooser writes the call once an address is picked.
        app::forms::newInstance<frmPoP2>()->show();
        return;
    // A single match opens that customer's card and reloads the call list.
    case calls::CallOutcome::OneCustomer:
        customers::popUpCustomerCard(written->customerId);
        loadCallGrid();
        return;
    // An unknown number opens the new-number window and reloads the call list.
    case calls::CallOutcome::Unlisted:
        app::forms::newInstance<GtNewNo>()->show();
        loadCallGrid();
        return;
    }
}
