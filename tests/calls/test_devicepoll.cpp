// Calls on the simulated caller-ID box, end to end: the box rings, the main
// window's poll takes its messages, the handler writes the call and opens
// its pop-up; answered calls are recorded and linked to their own line's
// call.
#include "../main/startup_fixture.h"

#include "app/tablemodel.h"
#include "calls/GtNewNo.h"
#include "calls/frmPoP2.h"
#include "customers/KHEdit.h"
#include "customers/KHedit_big.h"

#include <QLibrary>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTimer>

namespace {

// The simulated box driven from the test, through the library the window
// bound (the same file, so the same box).
struct Box {
    // The library is loaded from the same file the window bound, so calls through these pointers
    // act on the box state the window polls.
    QLibrary library;
    decltype(&::GXSIM_Ring) ring = nullptr;
    decltype(&::GXSIM_OffHook) offHook = nullptr;
    decltype(&::GXSIM_OnHook) onHook = nullptr;
    decltype(&::GXSIM_Disconnect) disconnect = nullptr;
    decltype(&::GXSIM_Keys) keys = nullptr;
    decltype(&::GXSIM_PendingMessages) pending = nullptr;
    decltype(&::GXSIM_RecordingCount) recordingCount = nullptr;
    decltype(&::GXSIM_GetRecording) recording = nullptr;
    decltype(&::GX_OpenChannel) openChannel = nullptr;
    decltype(&::GX_StartDetectCallerID) detectCallerId = nullptr;

    // Each entry point is resolved by name. If any is missing, the run stops with qFatal instead
    // of failing later on a null pointer.
    explicit Box(const QString& file) : library(file)
    {
        ring = reinterpret_cast<decltype(ring)>(library.resolve("GXSIM_Ring"));
        offHook = reinterpret_cast<decltype(offHook)>(library.resolve("GXSIM_OffHook"));
        onHook = reinterpret_cast<decltype(onHook)>(library.resolve("GXSIM_OnHook"));
        disconnect = reinterpret_cast<decltype(disconnect)>(library.resolve("GXSIM_Disconnect"));
        keys = reinterpret_cast<decltype(keys)>(library.resolve("GXSIM_Keys"));
        pending = reinterpret_cast<decltype(pending)>(library.resolve("GXSIM_PendingMessages"));
        recordingCount = reinterpret_cast<decltype(recordingCount)>(library.resolve("GXSIM_RecordingCount"));
        recording = reinterpret_cast<decltype(recording)>(library.resolve("GXSIM_GetRecording"));
        openChannel = reinterpret_cast<decltype(openChannel)>(library.resolve("GX_OpenChannel"));
        detectCallerId = reinterpret_cast<decltype(detectCallerId)>(library.resolve("GX_StartDetectCallerID"));
        if (!ring || !offHook || !onHook || !disconnect || !keys || !pending || !recordingCount || !recording
            || !openChannel || !detectCallerId)
            qFatal("the simulated box lacks a function");
    }

    // The defaults (channel -1, empty path, not finished) are what last() returns when the box
    // reports no recording.
    struct Recording {
        int channel = -1;
        QString path;
        bool finished = false;
    };
    // Reads the newest recording, at index recordingCount() - 1. A non-zero return from the box
    // leaves the defaults. The path arrives in a zeroed 512-byte buffer and is decoded as a local
    // file name.
    Recording last() const
    {
        Recording r;
        char path[512] = {};
        int16_t channel = -1;
        int16_t finished = 0;
        if (recording(int16_t(recordingCount() - 1), &channel, path, sizeof path, &finished) == 0) {
            r.channel = channel;
            r.path = QFile::decodeName(path);
            r.finished = finished != 0;
        }
        return r;
    }
};

// Holds one LDKH row as calls() reads it. quantity is a QVariant so a null sl can be told apart
// from a number.
struct Call {
    qint64 customerId = 0;
    QString number;
    QString brand;
    QVariant quantity;
    QString taker;
    QString wavFile;
};

// Keeps app::forms::loaded()'s order, which the two-call test relies on to pair each card with its
// ring.
template <class T>
QList<T*> openWindows()
{
    QList<T*> out;
    for (QWidget* w : app::forms::loaded()) {
        if (auto* t = qobject_cast<T*>(w))
            out.append(t);
    }
    return out;
}

} // namespace

class TestDevicePoll : public QObject {
    Q_OBJECT

    StartupFixture m_fx;
    // Rebuilt by start for each test, and reset in cleanup before the fixture is torn down.
    std::unique_ptr<Box> m_box;
    frmMain* frm = nullptr;

    // Order matters. The library is copied into the program folder and GXUSB_CHANNELS is set
    // before the window loads and binds the box. The settings give a large card, no recording, no
    // prefix and an existing recording folder. Box binds last, to the file name the window
    // reports.
    void start(const QByteArray& channels = "4")
    {
        m_fx.prepare();
        const QString library = QString::fromLocal8Bit(qgetenv("KELN_PROGRAM_DIR")) + QStringLiteral("/libGxUsb.so");
        // If the copy fails, the whole run stops, since no test can run without the box.
        if (!QFile::copy(library, m_fx.programFile(QStringLiteral("libGxUsb.so"))))
            qFatal("the box's library is not built: %s", qPrintable(library));
        qputenv("GXUSB_CHANNELS", channels);
        m_fx.logIn();
        app::shared().Winsize = QStringLiteral("1");
        app::shared().RecordCallsFlag = QStringLiteral("0");
        app::shared().OutsideLinePrefix.clear();
        QDir().mkpath(m_fx.programFile(QStringLiteral("WavFile")));
        app::shared().RecordingFolder = m_fx.programFile(QStringLiteral("WavFile")) + QLatin1Char('/');
        frm = m_fx.load();
        QVERIFY2(frm->CallerIdBox.present(), qPrintable(frm->CallerIdBox.problem));
        // The tests tick by hand, message by message.
        frm->Timer1->stop();
        m_box = std::make_unique<Box>(frm->CallerIdBox.fileName);
    }

    // KH_DH gets the whole phone text. KH_NO, KH_KH and KH_DZ are built from at most its first 20
    // characters. Any failure or refused column stops the run. The new row's KH_ID is returned.
    qint64 addCustomer(const QString& phone, const QString& brand = QStringLiteral("15KG液化气"))
    {
        auto conn = m_fx.open();
        auto r = db::insertRow(*conn, QStringLiteral("company"),
                               {{QStringLiteral("KH_NO"), QStringLiteral("K") + phone.left(20)},
                                {QStringLiteral("KH_KH"), QStringLiteral("客户") + phone.left(20)},
                                {QStringLiteral("KH_DH"), phone},
                                {QStringLiteral("KH_DZ"), QStringLiteral("地址") + phone.left(20)},
                                {QStringLiteral("KH_PP1"), brand}});
        if (!r || !r->refused.isEmpty())
            qFatal("cannot write a customer");
        return r->insertId;
    }

    // Rows come in LD_ID order, which is the order the calls were written. A failed query stops
    // the run.
    QList<Call> calls()
    {
        auto conn = m_fx.open();
        QList<Call> out;
        const auto rows = conn->query(QStringLiteral("select * from LDKH order by LD_ID"));
        if (!rows)
            qFatal("cannot read the calls: %s", qPrintable(rows.error().message));
        for (const db::Row& row : *rows) {
            out.append({row.toInt(u"KH_ID"), row.text(u"DH"), row.text(u"pp"), row.value(u"sl"), row.text(u"Jsr"),
                        row.text(u"WavFile")});
        }
        return out;
    }

    // This is the customer's KH_lastel as text. Tests compare it with an empty QString when it was
    // never set.
    QString lastCalled(qint64 customerId)
    {
        auto conn = m_fx.open();
        return conn->scalar(QStringLiteral("select KH_lastel from company where KH_ID = ?"), {customerId})->toString();
    }

    // Every pop-up a call opens.
    int popups()
    {
        return int(openWindows<KHedit_big>().size() + openWindows<KHEdit>().size() + openWindows<frmPoP2>().size()
                   + openWindows<GtNewNo>().size());
    }

    // Calls the timer's slot directly, once. Afterwards the box must have no pending message and
    // PollBusy must be clear again.
    void tick()
    {
        frm->Timer1_Timer();
        QCOMPARE(m_box->pending(), int16_t(0));
        QVERIFY(!frm->PollBusy);
    }

private slots:
    // The box is released before the fixture finishes. GXUSB_CHANNELS is cleared so the next
    // test's start sets its own count.
    void cleanup()
    {
        m_box.reset();
        m_fx.finish();
        frm = nullptr;
        qunsetenv("GXUSB_CHANNELS");
    }

    // Winsize "0" gives the compact card; "1" and any other value, such as "", give the large one.
    // dtmf is passed as ring's third argument.
    void ringFromOneCustomerOpensItsCard_data()
    {
        QTest::addColumn<QString>("winsize");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("dtmf");
        QTest::newRow("large card, FSK caller ID") << "1" << false << 0;
        QTest::newRow("large card, DTMF caller ID") << "1" << false << 1;
        QTest::newRow("any other size: large") << "" << false << 0;
        QTest::newRow("compact card") << "0" << true << 0;
    }

    void ringFromOneCustomerOpensItsCard()
    {
        QFETCH(QString, winsize);
        QFETCH(bool, compact);
        QFETCH(int, dtmf);
        start();
        app::shared().Winsize = winsize;
        // A customer whose number does not match comes first, so the match cannot be just the
        // first row.
        addCustomer(QStringLiteral("13900139000"));
        // The local number inside an area-code text.
        const qint64 id = addCustomer(QStringLiteral("0571-88881234 13800138000"), QStringLiteral("5KG液化气"));
        // The count is taken before the ring, so the reload must add exactly one row.
        const int callRows = frm->callModel()->rowCount();

        QCOMPARE(m_box->ring(1, "88881234", int16_t(dtmf)), int16_t(0));
        tick();

        // Column 2 of a channel's status row holds its state text.
        QCOMPARE(frm->statusCell(1, 2), QStringLiteral("Ring"));
        QCOMPARE(frm->RingSeen[1], quint8(1));
        QCOMPARE(frm->LastCallerNumber, QStringLiteral("88881234"));
        QCOMPARE(frm->CurrentCallNumber[1], QStringLiteral("88881234"));
        const QList<Call> written = calls();
        QCOMPARE(written.size(), 1);
        QCOMPARE(written.first().customerId, id);
        QCOMPARE(written.first().number, QStringLiteral("88881234"));
        QCOMPARE(written.first().brand, QStringLiteral("5KG液化气"));
        QCOMPARE(written.first().quantity.toInt(), 1);
        // A call written by the handler has "system" as taker, whatever user is logged in.
        QCOMPARE(written.first().taker, QStringLiteral("system"));
        QCOMPARE(lastCalled(id), QStringLiteral("88881234"));
        QCOMPARE(app::shared().SelectedRecordId, qint32(id));
        // The call list was reloaded with the new call.
        QCOMPARE(frm->callModel()->rowCount(), callRows + 1);

        if (compact) {
            QCOMPARE(openWindows<KHEdit>().size(), 1);
            QVERIFY(openWindows<KHedit_big>().isEmpty());
            // A pop-up of its own, not the default compact card.
            QVERIFY(!app::forms::isLoaded<KHEdit>());
        } else {
            const QList<KHedit_big*> cards = openWindows<KHedit_big>();
            QCOMPARE(cards.size(), 1);
            QVERIFY(cards.first()->isVisible());
            QCOMPARE(cards.first()->KH_id->text(), QString::number(id));
            QVERIFY(!app::forms::isLoaded<KHedit_big>());
        }
        QCOMPARE(popups(), 1);
    }

    void twoCallsLeaveTwoCardsEachOnItsCustomer()
    {
        start();
        const qint64 first = addCustomer(QStringLiteral("13800138000"));
        const qint64 second = addCustomer(QStringLiteral("0571-88881234"));
        // Every message queued before a tick is taken in it, in order.
        QCOMPARE(m_box->ring(0, "13800138000", 0), int16_t(0));
        QCOMPARE(m_box->ring(2, "88881234", 0), int16_t(0));
        // Two rings leave at least four messages, so each ring is more than one message. One tick
        // must take them all.
        QVERIFY(m_box->pending() >= 4);
        tick();
        const QList<KHedit_big*> cards = openWindows<KHedit_big>();
        QCOMPARE(cards.size(), 2);
        // Cards follow ring order: channel 0's caller, then channel 2's.
        QCOMPARE(cards.at(0)->KH_id->text(), QString::number(first));
        QCOMPARE(cards.at(1)->KH_id->text(), QString::number(second));
        QCOMPARE(calls().size(), 2);
        QCOMPARE(frm->statusCell(0, 2), QStringLiteral("Ring"));
        QCOMPARE(frm->statusCell(2, 2), QStringLiteral("Ring"));
    }

    // 88881234 appears in the first and second customers' KH_DH texts but not the third's. With
    // more than one match the chooser opens. No call is written, and only the first customer's
    // KH_lastel is set.
    void ringFromSeveralCustomersOpensTheChooser()
    {
        start();
        const qint64 first = addCustomer(QStringLiteral("0571-88881234"));
        const qint64 second = addCustomer(QStringLiteral("家 88881234，店 13900139000"));
        addCustomer(QStringLiteral("13800138000"));
        QCOMPARE(m_box->ring(0, "88881234", 0), int16_t(0));
        tick();
        QCOMPARE(openWindows<frmPoP2>().size(), 1);
        QCOMPARE(popups(), 1);
        // The chooser writes the call once an address is picked.
        QVERIFY(calls().isEmpty());
        QCOMPARE(lastCalled(first), QStringLiteral("88881234"));
        QCOMPARE(lastCalled(second), QString());
        QCOMPARE(frm->lastCallerNumber(), QStringLiteral("88881234"));
    }

    // An unmatched number is written under KH_ID 1, with a fixed brand text and a null sl. The
    // window for unlisted callers opens.
    void ringFromAnUnknownNumberOpensTheUnlistedCallerWindow()
    {
        start();
        addCustomer(QStringLiteral("13800138000"));
        QCOMPARE(m_box->ring(0, "13700137000", 0), int16_t(0));
        tick();
        const QList<Call> written = calls();
        QCOMPARE(written.size(), 1);
        QCOMPARE(written.first().customerId, qint64(1));
        QCOMPARE(written.first().brand, QStringLiteral("陌生客户"));
        QVERIFY(written.first().quantity.isNull());
        QCOMPARE(written.first().number, QStringLiteral("13700137000"));
        QCOMPARE(openWindows<GtNewNo>().size(), 1);
        QCOMPARE(popups(), 1);
        QCOMPARE(frm->lastCallerNumber(), QStringLiteral("13700137000"));
    }

    // Worked through the rows: 7 digits pass, and 8 pass unless they start with 1. 10 digits fail.
    // 11 pass from 0 or 1, not from 2. 12 pass only from 0. A leading 00 fails, and so does 6
    // digits. The prefix is cut once from the front: 9988881234 becomes 988881234, 9 digits,
    // dropped. 9005718888123 becomes 005718888123, dropped for its 00.
    void numbersThatCannotBeACallersAreDropped_data()
    {
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("accepted");  // empty: dropped
        QTest::newRow("7 digits") << QByteArray("8888123") << QString() << "8888123";
        QTest::newRow("8 digits") << QByteArray("88881234") << QString() << "88881234";
        QTest::newRow("8 digits from 1") << QByteArray("18881234") << QString() << QString();
        QTest::newRow("10 digits") << QByteArray("1380013800") << QString() << QString();
        QTest::newRow("11 digits from 0") << QByteArray("05718888123") << QString() << "05718888123";
        QTest::newRow("11 digits from 1") << QByteArray("13800138000") << QString() << "13800138000";
        QTest::newRow("11 digits from 2") << QByteArray("23800138000") << QString() << QString();
        QTest::newRow("12 digits from 0") << QByteArray("057188881234") << QString() << "057188881234";
        QTest::newRow("12 digits from 1") << QByteArray("138001380001") << QString() << QString();
        QTest::newRow("00, 12 digits") << QByteArray("005718888123") << QString() << QString();
        QTest::newRow("00, 7 digits") << QByteArray("0088881") << QString() << QString();
        QTest::newRow("6 digits") << QByteArray("888812") << QString() << QString();
        QTest::newRow("prefix stripped") << QByteArray("913800138000") << "9" << "13800138000";
        QTest::newRow("prefix stripped once") << QByteArray("9988881234") << "9" << QString();
        QTest::newRow("no prefix in front") << QByteArray("13800138000") << "9" << "13800138000";
        QTest::newRow("prefix then 00") << QByteArray("9005718888123") << "9" << QString();
    }

    void numbersThatCannotBeACallersAreDropped()
    {
        QFETCH(QByteArray, number);
        QFETCH(QString, prefix);
        QFETCH(QString, accepted);
        start();
        app::shared().OutsideLinePrefix = prefix;
        // Channel 3 is an ordinary line. Only the number's rules decide.
        QCOMPARE(m_box->ring(3, number.constData(), 0), int16_t(0));
        tick();
        if (accepted.isEmpty()) {
            QVERIFY(calls().isEmpty());
            QCOMPARE(popups(), 0);
            // A dropped number is not kept as the last caller either.
            QVERIFY(frm->LastCallerNumber.isEmpty());
        } else {
            QCOMPARE(calls().size(), 1);
            QCOMPARE(calls().first().number, accepted);
            QCOMPARE(popups(), 1);
            QCOMPARE(frm->LastCallerNumber, accepted);
        }
    }

    void boxTextIsReducedToItsDigits()
    {
        // What the box writes: the number, maybe with a hyphen, then NULs.
        start();
        const qint64 id = addCustomer(QStringLiteral("0571-8888123"));
        QByteArray text("0571-8888123");
        // The text is padded to 200 bytes with NULs. Only the digits survive, so 0571-8888123
        // becomes 05718888123, 11 digits from 0, accepted.
        text.append(QByteArray(200 - text.size(), '\0'));
        frm->HandleIncomingCall(0, text);
        QCOMPARE(frm->LastCallerNumber, QStringLiteral("05718888123"));
        QCOMPARE(calls().size(), 1);
        // The hyphen is not in the number, so the customer's text with its
        // hyphen does not hold it: an unlisted call.
        QCOMPARE(calls().first().customerId, qint64(1));
        QCOMPARE(lastCalled(id), QString());
    }

    void answeredCallIsRecordedAndLinkedToItsOwnLine()
    {
        start();
        app::shared().RecordCallsFlag = QStringLiteral("1");
        const qint64 a = addCustomer(QStringLiteral("13800138000"));
        const qint64 b = addCustomer(QStringLiteral("0571-88881234"));
        // Two lines ring before either is answered; the later caller must
        // not take the earlier line's recording.
        QCOMPARE(m_box->ring(0, "13800138000", 0), int16_t(0));
        QCOMPARE(m_box->ring(1, "88881234", 0), int16_t(0));
        tick();
        QCOMPARE(calls().size(), 2);

        // The file name's stamp has whole seconds, so the lower bound is moved back one second. A
        // stamp cut to the second might otherwise fall before it.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        QCOMPARE(m_box->offHook(0), int16_t(0));
        tick();
        QCOMPARE(frm->statusCell(0, 2), QStringLiteral("Recording In"));
        QCOMPARE(frm->ChannelState[0], frmMain::InCall);
        QCOMPARE(frm->RingSeen[0], quint8(0));
        QVERIFY(frm->CurrentCallNumber[0].isEmpty());
        QCOMPARE(frm->CurrentCallNumber[1], QStringLiteral("88881234"));
        const Box::Recording first = m_box->last();
        QCOMPARE(first.channel, 0);
        QVERIFY(!first.finished);
        const QFileInfo file(first.path);
        QCOMPARE(QDir(file.absolutePath()), QDir(app::shared().RecordingFolder));
        // The name is a 12-digit stamp, the caller's number and the channel, joined by hyphens.
        const QRegularExpression name(QStringLiteral("^(\\d{12})-13800138000-0\\.wav$"));
        const auto match = name.match(file.fileName());
        QVERIFY2(match.hasMatch(), qPrintable(file.fileName()));
        // The stamp carries a two-digit year, so "20" is put in front to parse it as
        // yyyyMMddHHmmss.
        const QDateTime stamp = QDateTime::fromString(QStringLiteral("20") + match.captured(1), QStringLiteral("yyyyMMddHHmmss"));
        QVERIFY(stamp >= before && stamp <= QDateTime::currentDateTime());

        QCOMPARE(m_box->offHook(1), int16_t(0));
        tick();
        const Box::Recording second = m_box->last();
        QCOMPARE(second.channel, 1);
        QVERIFY(QFileInfo(second.path).fileName().endsWith(QStringLiteral("-88881234-1.wav")));

        const QList<Call> written = calls();
        QCOMPARE(written.at(0).customerId, a);
        // The call row keeps only the file name, not its folder. Each row gets the file of its own
        // line.
        QCOMPARE(written.at(0).wavFile, file.fileName());
        QCOMPARE(written.at(1).customerId, b);
        QCOMPARE(written.at(1).wavFile, QFileInfo(second.path).fileName());

        // Keys in the call, then the hang-up.
        QCOMPARE(m_box->keys(0, "123"), int16_t(0));
        tick();
        // Column 5 shows the keys pressed during the call.
        QCOMPARE(frm->statusCell(0, 5), QStringLiteral("123"));
        QCOMPARE(m_box->onHook(0), int16_t(0));
        tick();
        QCOMPARE(frm->statusCell(0, 2), QStringLiteral("Idle"));
        // Hanging up sets the line to Idle and clears the keys column.
        QCOMPARE(frm->statusCell(0, 5), QString());
        QCOMPARE(frm->ChannelState[0], frmMain::Idle);
        QVERIFY(QFileInfo(first.path).isFile());
        QCOMPARE(m_box->recordingCount(), int16_t(2));
        char path[512] = {};
        int16_t channel = -1;
        int16_t finished = 0;
        QCOMPARE(m_box->recording(0, &channel, path, sizeof path, &finished), int16_t(0));
        // The first recording is reported finished after the hang-up.
        QCOMPARE(finished, int16_t(1));

        // A line cut off ends its recording the same way.
        QCOMPARE(m_box->disconnect(1), int16_t(0));
        tick();
        QCOMPARE(frm->statusCell(1, 2), QStringLiteral("Disconnect"));
        QCOMPARE(frm->ChannelState[1], frmMain::Idle);
        QVERIFY(m_box->last().finished);
    }

    void outgoingCallIsRecordedWithoutANumber()
    {
        start();
        app::shared().RecordCallsFlag = QStringLiteral("1");
        addCustomer(QStringLiteral("13800138000"));
        QCOMPARE(m_box->ring(0, "13800138000", 0), int16_t(0));
        tick();
        // Line 2 picks up without a ring: an outgoing call.
        QCOMPARE(m_box->offHook(2), int16_t(0));
        tick();
        QCOMPARE(frm->statusCell(2, 2), QStringLiteral("Recording Out"));
        const QString name = QFileInfo(m_box->last().path).fileName();
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{12}--2\\.wav$")).match(name).hasMatch(), qPrintable(name));
        QCOMPARE(calls().size(), 1);
        QVERIFY(calls().first().wavFile.isEmpty());
    }

    void failedRecordingStartKeepsTheLink()
    {
        start();
        app::shared().RecordCallsFlag = QStringLiteral("1");
        // The folder does not exist, so the recording cannot start.
        app::shared().RecordingFolder = m_fx.programFile(QStringLiteral("no such folder")) + QLatin1Char('/');
        addCustomer(QStringLiteral("13800138000"));
        QCOMPARE(m_box->ring(0, "13800138000", 0), int16_t(0));
        // Ring and answer are both queued before a single tick.
        QCOMPARE(m_box->offHook(0), int16_t(0));
        tick();
        QCOMPARE(frm->statusCell(0, 2), QStringLiteral("Record Error"));
        QVERIFY(calls().first().wavFile.endsWith(QStringLiteral("-13800138000-0.wav")));
        // The call row still gets the file name and the line stays InCall, even though starting
        // the recording failed.
        QCOMPARE(frm->ChannelState[0], frmMain::InCall);
    }

    // RecordCallsFlag stays "0" from start. The status text changes, but ChannelState stays Idle
    // and the box records nothing.
    void recordingOffOnlyShowsTheStatus()
    {
        start();
        addCustomer(QStringLiteral("13800138000"));
        QCOMPARE(m_box->ring(0, "13800138000", 0), int16_t(0));
        QCOMPARE(m_box->offHook(0), int16_t(0));
        tick();
        QCOMPARE(frm->statusCell(0, 2), QStringLiteral("Recording In"));
        QCOMPARE(frm->ChannelState[0], frmMain::Idle);
        QCOMPARE(m_box->recordingCount(), int16_t(0));
        QVERIFY(calls().first().wavFile.isEmpty());
        // Keys and the hang-up of that call change nothing.
        QCOMPARE(m_box->keys(0, "12"), int16_t(0));
        QCOMPARE(m_box->onHook(0), int16_t(0));
        tick();
        QCOMPARE(frm->statusCell(0, 2), QStringLiteral("Recording In"));
        QCOMPARE(frm->statusCell(0, 5), QString());
        // Keys and hang-up leave the status as it was, and the ring flag is not reset.
        QCOMPARE(frm->RingSeen[0], quint8(1));
    }

    void channelsBeyondThoseUsedAreIgnored()
    {
        // A box of 40 channels: the window uses 32 (0 to 31); channel 32 is
        // in its tables but was never reported, 33 and up lie beyond them.
        start("40");
        // The window caps its channel count at 32, though the box reports 40.
        QCOMPARE(int(frm->ChannelCount), 32);
        addCustomer(QStringLiteral("13800138000"));
        for (int16_t channel : {int16_t(32), int16_t(33), int16_t(39)}) {
            // The window never opened these channels, so the test opens them and starts caller-ID
            // detection itself for their messages to exist.
            QCOMPARE(m_box->openChannel(channel), int16_t(0));
            QCOMPARE(m_box->detectCallerId(channel), int16_t(0));
            QCOMPARE(m_box->ring(channel, "13800138000", 0), int16_t(0));
            QCOMPARE(m_box->offHook(channel), int16_t(0));
        }
        tick();
        QVERIFY(calls().isEmpty());
        QCOMPARE(popups(), 0);
        QCOMPARE(frm->statusCell(32, 2), QString());
        // Channel 32's table entries stay empty after its messages.
        QCOMPARE(frm->ChannelState[32], qint16(0));
        // Channel 31 is a line like any other.
        QCOMPARE(m_box->ring(31, "13800138000", 0), int16_t(0));
        tick();
        QCOMPARE(calls().size(), 1);
        QCOMPARE(frm->statusCell(31, 2), QStringLiteral("Ring"));
    }

    void tickDuringATickTakesNothing()
    {
        start();
        addCustomer(QStringLiteral("13800138000"));
        QCOMPARE(m_box->ring(0, "13800138000", 0), int16_t(0));
        const int16_t queued = m_box->pending();
        // A tick while PollBusy is set takes no message and leaves the flag set for whoever set
        // it.
        frm->PollBusy = true;
        frm->Timer1_Timer();
        QCOMPARE(m_box->pending(), queued);
        QVERIFY(frm->PollBusy);
        QVERIFY(calls().isEmpty());
        frm->PollBusy = false;
        tick();
        QCOMPARE(calls().size(), 1);
    }

    void pollRunsOnItsTimer()
    {
        // The window's own timer, started by the box's set-up, shows the
        // card of a ringing customer.
        start();
        const qint64 id = addCustomer(QStringLiteral("13800138000"));
        // Timer1 is restarted here. QTRY_COMPARE runs the event loop until the card appears or the
        // wait runs out.
        frm->Timer1->start();
        QCOMPARE(m_box->ring(0, "13800138000", 0), int16_t(0));
        QTRY_COMPARE(openWindows<KHedit_big>().size(), 1);
        QCOMPARE(openWindows<KHedit_big>().first()->KH_id->text(), QString::number(id));
    }

    // A second connection holds an open transaction with a write on JSQ. With a 200 ms busy wait,
    // the handler cannot write the call. It must show a message instead of failing silently, and
    // open no pop-up.
    void busyWorkSetIsToldNotHidden()
    {
        start();
        addCustomer(QStringLiteral("13800138000"));
        db::Database::setOpenBusyTimeout(200);
        auto other = m_fx.open();
        QVERIFY(other->begin());
        QVERIFY(other->exec(QStringLiteral("update JSQ set LSH = LSH")));
        QCOMPARE(m_box->ring(0, "13800138000", 0), int16_t(0));
        tick();
        // The transaction is rolled back and the wait reset before the checks, so calls() can read
        // and later tests keep the default.
        QVERIFY(other->rollback());
        db::Database::setOpenBusyTimeout(0);
        QCOMPARE(popups(), 0);
        QVERIFY(calls().isEmpty());
        QVERIFY(platform::MsgBoxHook::count() >= 1);
    }
};

QTEST_MAIN(TestDevicePoll)
#include "test_devicepoll.moc"
