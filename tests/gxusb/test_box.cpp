// The simulated caller-ID box as the main window sees it through the loader:
// channels from the environment, the messages of rings, keys and line
// changes driven in the same process and by gxring, caller IDs and keys
// read once, recordings written, and commands that are not commands
// ignored.
#include "platform/gxusbapi.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QtEndian>
#include <QtTest>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using platform::DeviceEvent;
using platform::DeviceMessage;

namespace {

// The test hooks of the library, bound from the same file as the box.
struct Sim {
    // Each pointer takes its type from the GXSIM_ declaration, so bindSim can cast the resolved
    // symbol without restating the signature; all stay null until initTestCase binds them.
    decltype(&::GXSIM_Ring) ring = nullptr;
    decltype(&::GXSIM_OffHook) offHook = nullptr;
    decltype(&::GXSIM_OnHook) onHook = nullptr;
    decltype(&::GXSIM_Connect) connect = nullptr;
    decltype(&::GXSIM_Disconnect) disconnect = nullptr;
    decltype(&::GXSIM_Keys) keys = nullptr;
    decltype(&::GXSIM_Command) command = nullptr;
    decltype(&::GXSIM_IsInitialized) isInitialized = nullptr;
    decltype(&::GXSIM_ChannelState) channelState = nullptr;
    decltype(&::GXSIM_PendingMessages) pending = nullptr;
    decltype(&::GXSIM_RecordingCount) recordingCount = nullptr;
    decltype(&::GXSIM_GetRecording) recording = nullptr;
    decltype(&::GXSIM_SocketPath) socketPath = nullptr;
};

// Resolves name in library into slot, and a missing symbol fails with the name as the message.
// QVERIFY2 returns only from this helper, so initTestCase goes on binding the rest with the run
// already failed.
template <typename F>
void bindSim(QLibrary& library, const char* name, F& slot)
{
    slot = reinterpret_cast<F>(library.resolve(name));
    QVERIFY2(slot, name);
}

// Maps an event code to the short name used in the expected lists. A code outside DeviceEvent
// falls out of the switch and comes back as its number, so an unexpected event still shows in a
// failed comparison.
QString eventName(int code)
{
    switch (static_cast<DeviceEvent>(code)) {
    case DeviceEvent::FskCallerId: return QStringLiteral("Fsk");
    case DeviceEvent::DtmfCallerId: return QStringLiteral("DtmfId");
    case DeviceEvent::DtmfKey: return QStringLiteral("Key");
    case DeviceEvent::OffHook: return QStringLiteral("OffHook");
    case DeviceEvent::OnHook: return QStringLiteral("OnHook");
    case DeviceEvent::Ringing: return QStringLiteral("Ringing");
    case DeviceEvent::Disconnected: return QStringLiteral("Disconnected");
    case DeviceEvent::Connected: return QStringLiteral("Connected");
    }
    return QString::number(code);
}

// A wave file's header as read back, and how long the file is.
struct Wave {
    QByteArray riff, wave, fmt, data;
    quint32 riffSize = 0, fmtSize = 0, sampleRate = 0, byteRate = 0, dataSize = 0;
    quint16 format = 0, channels = 0, blockAlign = 0, bits = 0;
    qint64 fileSize = 0;
};

Wave readWave(const QString& path)
{
    // Reads the canonical 44-byte header at fixed offsets, all fields little-endian. A file that
    // cannot be opened, or is shorter than the header, returns the defaults (empty tags, zero
    // sizes), so verifyCompleteWave fails on its comparisons instead of reading past the bytes.
    Wave w;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return w;
    const QByteArray h = file.read(44);
    // Taken before the length check, so a short file still reports its real length.
    w.fileSize = file.size();
    if (h.size() < 44)
        return w;
    const auto* p = reinterpret_cast<const uchar*>(h.constData());
    w.riff = h.mid(0, 4);
    w.riffSize = qFromLittleEndian<quint32>(p + 4);
    w.wave = h.mid(8, 4);
    w.fmt = h.mid(12, 4);
    w.fmtSize = qFromLittleEndian<quint32>(p + 16);
    w.format = qFromLittleEndian<quint16>(p + 20);
    w.channels = qFromLittleEndian<quint16>(p + 22);
    w.sampleRate = qFromLittleEndian<quint32>(p + 24);
    w.byteRate = qFromLittleEndian<quint32>(p + 28);
    w.blockAlign = qFromLittleEndian<quint16>(p + 32);
    w.bits = qFromLittleEndian<quint16>(p + 34);
    w.data = h.mid(36, 4);
    w.dataSize = qFromLittleEndian<quint32>(p + 40);
    return w;
}

// A finished recording: 8 kHz 16-bit mono PCM whose sizes match the file.
void verifyCompleteWave(const QString& path)
{
    const Wave w = readWave(path);
    QCOMPARE(w.riff, QByteArray("RIFF"));
    QCOMPARE(w.wave, QByteArray("WAVE"));
    QCOMPARE(w.fmt, QByteArray("fmt "));
    QCOMPARE(w.data, QByteArray("data"));
    QCOMPARE(w.fmtSize, 16u);
    QCOMPARE(w.format, quint16(1));
    QCOMPARE(w.channels, quint16(1));
    QCOMPARE(w.sampleRate, 8000u);
    // 16000 is 8000 samples a second times 2 bytes for one 16-bit channel, and blockAlign 2 is one
    // such sample.
    QCOMPARE(w.byteRate, 16000u);
    QCOMPARE(w.blockAlign, quint16(2));
    QCOMPARE(w.bits, quint16(16));
    // The sizes must describe the whole file: data is everything after the 44-byte header, and the
    // RIFF size counts everything after its own 8-byte tag and size. An even data size means no
    // half sample was written.
    QCOMPARE(qint64(w.dataSize), w.fileSize - 44);
    QCOMPARE(qint64(w.riffSize), w.fileSize - 8);
    QCOMPARE(w.dataSize % 2, 0u);
}

// Sends raw bytes to the box's socket, as any local program could.
bool sendRaw(const QByteArray& path, const QByteArray& bytes)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The zeroed address needs one byte left for the terminating NUL, so a path that exactly fills
    // sun_path is refused.
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    // Sends one datagram per call and returns true only when the whole text went out in it, so an
    // empty text is a successful send of zero bytes.
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    const ssize_t sent = ::sendto(fd, bytes.constData(), size_t(bytes.size()), 0,
                                  reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(fd);
    return sent == bytes.size();
}

// A socket bound at path, left behind as a box that ended without closing
// leaves it (closed: true) or still served by another box (closed: false).
int bindAt(const QByteArray& path, bool closed)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    // Binding creates the socket file, and fails with -1 if anything already exists at path. With
    // closed set, the descriptor is dropped at once, which leaves the file with no reader and
    // returns 0; otherwise the open descriptor is returned for the caller to close.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    if (closed) {
        ::close(fd);
        return 0;
    }
    return fd;
}

} // namespace

class BoxTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testenv::ProgramFolder> m_folder;
    // m_api makes the same loader calls the main window makes, and m_sim reaches the test hooks of
    // that same library file.
    platform::GxUsbApi m_api;
    Sim m_sim;

    // Every message waiting now, as "Event@channel".
    QStringList drain()
    {
        QStringList taken;
        DeviceMessage message{};
        // The 5000 cap keeps a queue that never empties from hanging the test; a nonzero result
        // means no message was taken and ends the loop.
        for (int i = 0; i < 5000 && m_api.GX_GetMessageForWindows(GX_MESSAGES_VOICE, &message) == 0; ++i)
            taken << eventName(message.event) + QLatin1Char('@') + QString::number(message.channel);
        return taken;
    }

    // Takes the next message, which must be the caller ID or the key named.
    void expectNext(const QString& expected)
    {
        DeviceMessage message{};
        // Takes exactly one message; a nonzero result fails here, before the name is compared.
        QCOMPARE(m_api.GX_GetMessageForWindows(GX_MESSAGES_VOICE, &message), int16_t(0));
        QCOMPARE(eventName(message.event) + QLatin1Char('@') + QString::number(message.channel), expected);
    }

    // Sets the box up from the environment and opens every usable channel
    // with detection started, as the main window's start-up does.
    void startBox(const QByteArray& channels = {}, const QByteArray& types = {})
    {
        // Closing first makes the next GX_InitializeSystem read the environment again. A null
        // array, the default, removes the variable and gives the built-in layout; an empty but
        // non-null one would set it to an empty value.
        m_api.GX_CloseSystem();
        if (channels.isNull())
            qunsetenv("GXUSB_CHANNELS");
        else
            qputenv("GXUSB_CHANNELS", channels);
        if (types.isNull())
            qunsetenv("GXUSB_CHANNEL_TYPES");
        else
            qputenv("GXUSB_CHANNEL_TYPES", types);
        QCOMPARE(m_api.GX_InitializeSystem(), int16_t(0));
        // Type-0 channels stay closed. Each other channel is opened and gets DTMF mode 0, which
        // keysNeedKeyDetection shows accepted where mode 1 is refused, plus caller-ID detection.
        for (int16_t c = 0; c < m_api.GX_GetTotalVoiceChannel(); ++c) {
            if (m_api.GX_GetChannelType(c) == 0)
                continue;
            QCOMPARE(m_api.GX_OpenChannel(c), int16_t(0));
            QCOMPARE(m_api.GX_StartDetectDTMF(c, 0), int16_t(0));
            QCOMPARE(m_api.GX_StartDetectCallerID(c), int16_t(0));
        }
    }

    QByteArray socketPath()
    {
        // An empty result means the box has no socket, as when a live socket or a plain file
        // already holds its path.
        char path[200] = {};
        if (m_sim.socketPath(path, sizeof path) != 0)
            return {};
        return QByteArray(path);
    }

    int runGxring(const QStringList& arguments, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
    {
        QProcess gxring;
        gxring.setProcessEnvironment(env);
        gxring.start(QStringLiteral(GXRING_PROGRAM), arguments);
        // Waits up to 10 s, and a hang is killed and reported as -1, as a crash is; only a normal
        // exit passes its code through. The tests expect 0 for a delivered command, 1 for
        // arguments that are not a command, and 2 when no box answers.
        if (!gxring.waitForFinished(10000)) {
            gxring.kill();
            gxring.waitForFinished(1000);
            return -1;
        }
        return gxring.exitStatus() == QProcess::NormalExit ? gxring.exitCode() : -1;
    }

private slots:
    void initTestCase()
    {
        m_folder = std::make_unique<testenv::ProgramFolder>(false);
        // The library is loaded twice: through platform::loadGxUsbFrom as the program loads it,
        // and through QLibrary to reach the GXSIM_ hooks, which the tests use on the box those
        // loader calls drive.
        m_api = platform::loadGxUsbFrom(QStringLiteral(GXUSB_LIBRARY));
        QVERIFY2(m_api.present(), qPrintable(m_api.problem));
        QLibrary library(QStringLiteral(GXUSB_LIBRARY));
        QVERIFY(library.load());
        bindSim(library, "GXSIM_Ring", m_sim.ring);
        bindSim(library, "GXSIM_OffHook", m_sim.offHook);
        bindSim(library, "GXSIM_OnHook", m_sim.onHook);
        bindSim(library, "GXSIM_Connect", m_sim.connect);
        bindSim(library, "GXSIM_Disconnect", m_sim.disconnect);
        bindSim(library, "GXSIM_Keys", m_sim.keys);
        bindSim(library, "GXSIM_Command", m_sim.command);
        bindSim(library, "GXSIM_IsInitialized", m_sim.isInitialized);
        bindSim(library, "GXSIM_ChannelState", m_sim.channelState);
        bindSim(library, "GXSIM_PendingMessages", m_sim.pending);
        bindSim(library, "GXSIM_RecordingCount", m_sim.recordingCount);
        bindSim(library, "GXSIM_GetRecording", m_sim.recording);
        bindSim(library, "GXSIM_SocketPath", m_sim.socketPath);
    }

    // Every test starts from the built-in layout, two channels of type 1, both open and detecting,
    // because startBox() unsets both variables.
    void init() { startBox(); }

    // Closing drops queued messages and finishes running recordings, as closingTheBox shows, so
    // nothing carries into the next test.
    void cleanup() { m_api.GX_CloseSystem(); }

    void cleanupTestCase()
    {
        // Unset so the last data row's values do not stay in the process environment.
        qunsetenv("GXUSB_CHANNELS");
        qunsetenv("GXUSB_CHANNEL_TYPES");
        m_folder.reset();
    }

    void beforeInitialisationTheBoxHasNothing()
    {
        m_api.GX_CloseSystem();
        QCOMPARE(m_sim.isInitialized(), int16_t(0));
        // Once closed, the box reports no channels and refuses opening, ringing and handing out
        // messages.
        QCOMPARE(m_api.GX_GetTotalVoiceChannel(), int16_t(0));
        QCOMPARE(m_api.GX_GetChannelType(0), int16_t(0));
        QVERIFY(m_api.GX_OpenChannel(0) != 0);
        QVERIFY(m_sim.ring(0, "13800138000", 0) != 0);
        DeviceMessage message{};
        QVERIFY(m_api.GX_GetMessageForWindows(GX_MESSAGES_VOICE, &message) != 0);
    }

    void channelsFromTheEnvironment_data()
    {
        QTest::addColumn<QByteArray>("channels");
        QTest::addColumn<QByteArray>("types");
        QTest::addColumn<QList<int>>("expected");

        const QByteArray unset;
        // Worked layouts: a count of 4 with types "2,0" gives 2,0, then 1 for each channel with no
        // listed type, and types beyond the count are dropped. A count that is not a number, is
        // negative, or is 65 falls back to two channels. Any bad entry in the type list ("x", an
        // empty entry, a trailing comma, 256) makes every channel type 1, so "1,x,0" gives 1,1,1.
        QTest::newRow("defaults") << unset << unset << QList<int>{1, 1};
        QTest::newRow("three, middle unused") << QByteArray("3") << QByteArray("1,0,1") << QList<int>{1, 0, 1};
        QTest::newRow("types listed for the first only") << QByteArray("4") << QByteArray("2,0")
                                                         << QList<int>{2, 0, 1, 1};
        QTest::newRow("more types than channels") << QByteArray("1") << QByteArray("0,5,5") << QList<int>{0};
        QTest::newRow("no channels") << QByteArray("0") << unset << QList<int>{};
        QTest::newRow("forty") << QByteArray("40") << unset << QList<int>(40, 1);
        QTest::newRow("count not a number") << QByteArray("two") << unset << QList<int>{1, 1};
        QTest::newRow("count negative") << QByteArray("-1") << unset << QList<int>{1, 1};
        QTest::newRow("count beyond the box") << QByteArray("65") << unset << QList<int>{1, 1};
        QTest::newRow("type not a number") << QByteArray("3") << QByteArray("1,x,0") << QList<int>{1, 1, 1};
        QTest::newRow("empty type") << QByteArray("3") << QByteArray("1,,0") << QList<int>{1, 1, 1};
        QTest::newRow("trailing comma") << QByteArray("2") << QByteArray("0,") << QList<int>{1, 1};
        QTest::newRow("type too large") << QByteArray("2") << QByteArray("256") << QList<int>{1, 1};
    }

    void channelsFromTheEnvironment()
    {
        QFETCH(QByteArray, channels);
        QFETCH(QByteArray, types);
        QFETCH(QList<int>, expected);
        startBox(channels, types);

        QCOMPARE(m_api.GX_GetTotalVoiceChannel(), int16_t(expected.size()));
        for (int c = 0; c < expected.size(); ++c) {
            QCOMPARE(m_api.GX_GetChannelType(int16_t(c)), int16_t(expected[c]));
            // Only a channel in use opens, and only an open one rings.
            const int16_t state = m_sim.channelState(int16_t(c));
            QCOMPARE(bool(state & GXSIM_OPEN), expected[c] != 0);
            QCOMPARE(m_api.GX_OpenChannel(int16_t(c)) == 0, expected[c] != 0);
            QCOMPARE(m_sim.ring(int16_t(c), nullptr, 0) == 0, expected[c] != 0);
        }
        // Just past the last channel, and at -1, the box answers as if there were no channel: type
        // 0, state -1 and a refused open.
        QCOMPARE(m_api.GX_GetChannelType(int16_t(expected.size())), int16_t(0));
        QCOMPARE(m_api.GX_GetChannelType(-1), int16_t(0));
        QCOMPARE(m_sim.channelState(int16_t(expected.size())), int16_t(-1));
        QVERIFY(m_api.GX_OpenChannel(int16_t(expected.size())) != 0);
    }

    void callerId_data()
    {
        QTest::addColumn<bool>("dtmf");
        QTest::newRow("FSK") << false;
        QTest::newRow("DTMF") << true;
    }

    // A ring queues the ringing, then the caller ID, which is read once and
    // only by the reader of its kind. FSK detection must be re-armed after
    // each caller ID; DTMF detection stays armed.
    void callerId()
    {
        QFETCH(bool, dtmf);
        const QString id = dtmf ? QStringLiteral("DtmfId@1") : QStringLiteral("Fsk@1");
        // read uses the reader of the kind being rung and readOther the other kind. The FSK reader
        // takes two further text buffers, which are passed zeroed and never checked.
        auto read = [&](char* number) {
            char work1[GX_TEXT_BUFFER_SIZE] = {}, work2[GX_TEXT_BUFFER_SIZE] = {};
            return dtmf ? m_api.GX_GetDTMFCallerID(1, number) : m_api.GX_GetFskCallerID(1, work1, number, work2);
        };
        auto readOther = [&](char* number) {
            char work1[GX_TEXT_BUFFER_SIZE] = {}, work2[GX_TEXT_BUFFER_SIZE] = {};
            return dtmf ? m_api.GX_GetFskCallerID(1, work1, number, work2) : m_api.GX_GetDTMFCallerID(1, number);
        };

        char number[GX_TEXT_BUFFER_SIZE];
        std::memset(number, 0, sizeof number);
        QVERIFY(read(number) != 0);  // nothing delivered yet

        // The third argument picks the caller-ID kind, so one ring queues two messages: the
        // ringing, then the caller ID.
        QCOMPARE(m_sim.ring(1, "13800138000", dtmf), int16_t(0));
        QCOMPARE(m_sim.pending(), int16_t(2));
        expectNext(QStringLiteral("Ringing@1"));
        QVERIFY(read(number) != 0);  // the caller ID is not delivered until its message is taken
        expectNext(id);
        // The reader of the wrong kind gets nothing, and the number is still left for the right
        // reader.
        QVERIFY(readOther(number) != 0);
        QCOMPARE(read(number), int16_t(0));
        QCOMPARE(QByteArray(number), QByteArray("13800138000"));
        QVERIFY(read(number) != 0);  // read once
        QCOMPARE(drain(), QStringList());

        // Delivering an FSK caller ID clears its detection while DTMF stays armed, so the next FSK
        // ring gives only the ringing.
        QCOMPARE(bool(m_sim.channelState(1) & GXSIM_DETECT_CALLER_ID), dtmf);
        QCOMPARE(m_sim.ring(1, "02088886666", dtmf), int16_t(0));
        const QStringList unarmed = dtmf ? QStringList{QStringLiteral("Ringing@1"), id}
                                         : QStringList{QStringLiteral("Ringing@1")};
        QCOMPARE(drain(), unarmed);
        // Re-arming restores FSK delivery, and the new number replaces the old one.
        QCOMPARE(m_api.GX_StartDetectCallerID(1), int16_t(0));
        QCOMPARE(m_sim.ring(1, "02088886666", dtmf), int16_t(0));
        QCOMPARE(drain(), (QStringList{QStringLiteral("Ringing@1"), id}));
        std::memset(number, 0, sizeof number);
        QCOMPARE(read(number), int16_t(0));
        QCOMPARE(QByteArray(number), QByteArray("02088886666"));
    }

    // The longest number fills the buffer no further than its NUL.
    void callerIdWritesWithinTheBuffer()
    {
        // 32 digits is the longest number the box accepts; 33 is refused in
        // malformedCommandsAreIgnored. The number ends with its NUL at buffer[32], so the 'x' fill
        // must remain from buffer[33] on, and the FSK reader must leave both work buffers as they
        // were.
        const QByteArray longest(32, '9');
        char buffer[GX_TEXT_BUFFER_SIZE + 16];
        std::memset(buffer, 'x', sizeof buffer);
        QCOMPARE(m_sim.ring(0, longest.constData(), 0), int16_t(0));
        // Drained only so the caller ID becomes readable; its content was already checked in
        // callerId.
        drain();
        char work1[GX_TEXT_BUFFER_SIZE], work2[GX_TEXT_BUFFER_SIZE];
        std::memset(work1, 'w', sizeof work1);
        std::memset(work2, 'w', sizeof work2);
        QCOMPARE(m_api.GX_GetFskCallerID(0, work1, buffer, work2), int16_t(0));
        QCOMPARE(QByteArray(buffer), longest);
        QVERIFY(std::all_of(buffer + 33, buffer + sizeof buffer, [](char c) { return c == 'x'; }));
        QVERIFY(std::all_of(work1, work1 + sizeof work1, [](char c) { return c == 'w'; }));
        QVERIFY(std::all_of(work2, work2 + sizeof work2, [](char c) { return c == 'w'; }));
    }

    void ringWithoutANumberOnlyRings()
    {
        // An empty and a null number each give just the ringing, for either kind, and caller-ID
        // detection stays armed because nothing was delivered.
        QCOMPARE(m_sim.ring(0, "", 0), int16_t(0));
        QCOMPARE(m_sim.ring(0, nullptr, 1), int16_t(0));
        QCOMPARE(drain(), (QStringList{QStringLiteral("Ringing@0"), QStringLiteral("Ringing@0")}));
        QVERIFY(m_sim.channelState(0) & GXSIM_DETECT_CALLER_ID);
    }

    void keysDuringACall()
    {
        // Each key is a message of its own and is read one at a time: with room for one byte, the
        // byte after it stays 0.
        QCOMPARE(m_sim.keys(0, "1*#"), int16_t(0));
        const QByteArray expected("1*#");
        for (char key : expected) {
            expectNext(QStringLiteral("Key@0"));
            uint8_t buffer[11] = {};
            QCOMPARE(m_api.GX_GetDTMFKey(0, 1, buffer), int16_t(0));
            QCOMPARE(char(buffer[0]), key);
            QCOMPARE(buffer[1], uint8_t(0));
            QVERIFY(m_api.GX_GetDTMFKey(0, 1, buffer) != 0);  // read once
        }
        QCOMPARE(m_sim.keys(0, "9"), int16_t(0));
        expectNext(QStringLiteral("Key@0"));
        uint8_t key = 0;
        // A zero-size buffer and the wrong channel are both refused without using up the key,
        // which the proper read below still gets.
        QVERIFY(m_api.GX_GetDTMFKey(0, 0, &key) != 0);  // no room
        QVERIFY(m_api.GX_GetDTMFKey(1, 1, &key) != 0);  // another channel's key
        QCOMPARE(m_api.GX_GetDTMFKey(0, 1, &key), int16_t(0));
        QCOMPARE(key, uint8_t('9'));
    }

    void keysNeedKeyDetection()
    {
        // startBox("1") leaves a one-channel count in the environment; reinitialising then opens
        // channel 0 without starting any detection.
        startBox("1");
        m_api.GX_CloseSystem();
        QCOMPARE(m_api.GX_InitializeSystem(), int16_t(0));
        QCOMPARE(m_api.GX_OpenChannel(0), int16_t(0));
        QVERIFY(m_api.GX_StartDetectDTMF(0, 1) != 0);  // no such mode
        // Without key detection, keys are refused and nothing is queued.
        QVERIFY(m_sim.keys(0, "5") != 0);
        QCOMPARE(drain(), QStringList());
        QCOMPARE(m_api.GX_StartDetectDTMF(0, 0), int16_t(0));
        QCOMPARE(m_sim.keys(0, "5"), int16_t(0));
        QCOMPARE(drain(), QStringList{QStringLiteral("Key@0")});
    }

    // Messages of several channels come out in the order they happened.
    void lineChangesInQueueOrder()
    {
        // Five messages on two channels go into one queue for all channels, which is read first
        // in, first out.
        QCOMPARE(m_sim.offHook(1), int16_t(0));
        QCOMPARE(m_sim.ring(0, nullptr, 0), int16_t(0));
        QCOMPARE(m_sim.connect(1), int16_t(0));
        QCOMPARE(m_sim.disconnect(1), int16_t(0));
        QCOMPARE(m_sim.onHook(0), int16_t(0));
        QCOMPARE(m_sim.pending(), int16_t(5));
        QCOMPARE(drain(), (QStringList{QStringLiteral("OffHook@1"), QStringLiteral("Ringing@0"),
                                       QStringLiteral("Connected@1"), QStringLiteral("Disconnected@1"),
                                       QStringLiteral("OnHook@0")}));
        QCOMPARE(m_sim.pending(), int16_t(0));
    }

    void messageRequestNeedsItsKindAndARecord()
    {
        QCOMPARE(m_sim.offHook(0), int16_t(0));
        // The record starts at 77 so the checks can show that a refused request writes nothing
        // into it.
        DeviceMessage message{77, 77};
        // Kind 0 is not GX_MESSAGES_VOICE and is refused, as is a null record; neither request
        // takes the waiting message.
        QVERIFY(m_api.GX_GetMessageForWindows(0, &message) != 0);
        QVERIFY(m_api.GX_GetMessageForWindows(GX_MESSAGES_VOICE, nullptr) != 0);
        QCOMPARE(message.event, int16_t(77));
        QCOMPARE(m_sim.pending(), int16_t(1));  // still there for a proper request
        QCOMPARE(drain(), QStringList{QStringLiteral("OffHook@0")});
    }

    // A box nobody polls stops taking commands instead of growing without
    // end, and takes them again once its queue is read.
    void queueIsBounded()
    {
        // Fills the queue one key at a time until a command is refused; if no bound existed, the
        // 5000 cap would end the loop and the check below would fail.
        int queued = 0;
        while (queued < 5000 && m_sim.keys(0, "0") == 0)
            ++queued;
        QVERIFY(queued > 0 && queued < 5000);
        QCOMPARE(int(m_sim.pending()), queued);
        // While the queue is full, other commands are refused too and add nothing.
        QVERIFY(m_sim.ring(0, nullptr, 0) != 0);
        QCOMPARE(int(m_sim.pending()), queued);
        QCOMPARE(drain().size(), queued);
        // Once the queue is drained, commands are accepted again.
        QCOMPARE(m_sim.offHook(0), int16_t(0));
    }

    void malformedCommandsAreIgnored_data()
    {
        QTest::addColumn<QByteArray>("text");
        // Each text breaks one rule that the accepted commands keep: a lower-case known word;
        // single spaces; a channel of the box as a plain number with no sign or leading zero; a
        // number of at most 32 digits; "dtmf" as the kind word; no extra words after line
        // commands; valid keys; and no trailing whitespace, NUL or stray bytes.
        QTest::newRow("channel beyond the box") << QByteArray("ring 2 13800138000");
        QTest::newRow("far channel") << QByteArray("ring 1000 1");
        QTest::newRow("negative channel") << QByteArray("ring -1 1");
        QTest::newRow("signed channel") << QByteArray("ring +0 1");
        QTest::newRow("leading zero") << QByteArray("ring 00 1");
        QTest::newRow("letter in number") << QByteArray("ring 0 1380013800a");
        QTest::newRow("number too long") << "ring 0 " + QByteArray(33, '1');
        QTest::newRow("unknown caller-ID kind") << QByteArray("ring 0 123 sms");
        QTest::newRow("extra word") << QByteArray("offhook 0 1");
        QTest::newRow("two spaces") << QByteArray("ring  0 1");
        QTest::newRow("trailing space") << QByteArray("onhook 0 ");
        QTest::newRow("newline") << QByteArray("onhook 0\n");
        QTest::newRow("NUL inside") << QByteArray("onhook 0\0 1", 11);
        QTest::newRow("upper case") << QByteArray("RING 0 1");
        QTest::newRow("unknown word") << QByteArray("answer 0");
        QTest::newRow("key not a key") << QByteArray("key 0 12E");
        QTest::newRow("key without keys") << QByteArray("key 0");
        QTest::newRow("no channel") << QByteArray("offhook");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("too long") << "disconnect 0" + QByteArray(200, ' ');
        QTest::newRow("binary") << QByteArray("\xff\xfe ring 0 1");
    }

    // Refused in the same process, and ignored on the socket, where the next
    // good command still gets through.
    void malformedCommandsAreIgnored()
    {
        QFETCH(QByteArray, text);
        // A C string ends at its NUL; only the socket sees what follows.
        if (!text.contains('\0')) {
            // The in-process hook answers 1 for a text it refuses and queues nothing.
            QCOMPARE(m_sim.command(text.constData()), int16_t(1));
            QCOMPARE(m_sim.pending(), int16_t(0));
        }

        const QByteArray path = socketPath();
        QVERIFY(!path.isEmpty());
        // Sent as its own datagram, NUL and all. The good command after it must be the only thing
        // drained, which shows the bad one was dropped and the socket still serves.
        QVERIFY(sendRaw(path, text));
        QVERIFY(sendRaw(path, QByteArray("offhook 1")));
        QCOMPARE(drain(), QStringList{QStringLiteral("OffHook@1")});
    }

    void wellFormedTextCommands()
    {
        // "dtmf" after the number picks the DTMF caller ID, and "A" counts as a key.
        QCOMPARE(m_sim.command("ring 0 13800138000 dtmf"), int16_t(0));
        QCOMPARE(m_sim.command("key 1 A"), int16_t(0));
        QCOMPARE(drain(), (QStringList{QStringLiteral("Ringing@0"), QStringLiteral("DtmfId@0"),
                                       QStringLiteral("Key@1")}));
    }

    // The box's socket is private to this user and to this program folder.
    void socketIsPrivate()
    {
        const QByteArray path = socketPath();
        QVERIFY(!path.isEmpty());
        struct stat st {};
        // The socket must belong to the effective user with mode 0600, and its folder must grant
        // nothing to group or others.
        QCOMPARE(::lstat(path.constData(), &st), 0);
        QVERIFY(S_ISSOCK(st.st_mode));
        QCOMPARE(st.st_uid, ::geteuid());
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
        const QByteArray folder = QFileInfo(QString::fromLocal8Bit(path)).absolutePath().toLocal8Bit();
        QCOMPARE(::lstat(folder.constData(), &st), 0);
        QCOMPARE(st.st_mode & 077, mode_t(0));

        QByteArray otherPath;
        {
            // A second program folder gives the restarted box another path, and startBox's close
            // removes the first socket file. m_api stays on the other folder's box after the scope
            // ends, until GX_CloseSystem removes that socket too.
            testenv::ProgramFolder other(false);
            startBox();
            otherPath = socketPath();
            QVERIFY(!otherPath.isEmpty());
            QVERIFY(otherPath != path);
        }
        QVERIFY(!QFile::exists(QString::fromLocal8Bit(path)));  // closed by the restart
        m_api.GX_CloseSystem();
        QVERIFY(!QFile::exists(QString::fromLocal8Bit(otherPath)));
    }

    void gxringDrivesTheBox_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QByteArray>("callerId");

        // Two argument forms are shown: a bare channel and number rings with FSK, or a named
        // command comes first; "--dtmf" may appear before or after. "key" sends each key as its
        // own message. An empty callerId means there is no number to read back.
        QTest::newRow("ring with FSK") << QStringList{"0", "13800138000"}
                                       << QStringList{"Ringing@0", "Fsk@0"} << QByteArray("13800138000");
        QTest::newRow("ring with DTMF") << QStringList{"--dtmf", "1", "02088886666"}
                                        << QStringList{"Ringing@1", "DtmfId@1"} << QByteArray("02088886666");
        QTest::newRow("ring command, DTMF after") << QStringList{"ring", "1", "5551234", "--dtmf"}
                                                  << QStringList{"Ringing@1", "DtmfId@1"} << QByteArray("5551234");
        QTest::newRow("ring without number") << QStringList{"ring", "0"} << QStringList{"Ringing@0"} << QByteArray();
        QTest::newRow("off hook") << QStringList{"offhook", "1"} << QStringList{"OffHook@1"} << QByteArray();
        QTest::newRow("on hook") << QStringList{"onhook", "0"} << QStringList{"OnHook@0"} << QByteArray();
        QTest::newRow("connect") << QStringList{"connect", "0"} << QStringList{"Connected@0"} << QByteArray();
        QTest::newRow("disconnect") << QStringList{"disconnect", "1"} << QStringList{"Disconnected@1"}
                                    << QByteArray();
        QTest::newRow("keys") << QStringList{"key", "0", "12#"} << QStringList{"Key@0", "Key@0", "Key@0"}
                              << QByteArray();
    }

    void gxringDrivesTheBox()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, expected);
        QFETCH(QByteArray, callerId);

        QCOMPARE(runGxring(arguments), 0);
        QCOMPARE(drain(), expected);
        if (!callerId.isEmpty()) {
            char number[GX_TEXT_BUFFER_SIZE] = {}, work1[GX_TEXT_BUFFER_SIZE] = {}, work2[GX_TEXT_BUFFER_SIZE] = {};
            // The caller ID is read from the channel of the last expected message, with the reader
            // that its kind names.
            const int16_t channel = int16_t(expected.last().section(QLatin1Char('@'), 1).toInt());
            const int16_t result = expected.last().startsWith(QLatin1String("Fsk"))
                ? m_api.GX_GetFskCallerID(channel, work1, number, work2)
                : m_api.GX_GetDTMFCallerID(channel, number);
            QCOMPARE(result, int16_t(0));
            QCOMPARE(QByteArray(number), callerId);
        }
    }

    void gxringFindsTheBoxByHomeOption()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With KELN_HOME removed, --home alone names the folder whose box gxring reaches.
        env.remove(QStringLiteral("KELN_HOME"));
        QCOMPARE(runGxring({QStringLiteral("--home"), m_folder->path(), QStringLiteral("0"), QStringLiteral("123")},
                           env),
                 0);
        QCOMPARE(drain(), (QStringList{QStringLiteral("Ringing@0"), QStringLiteral("Fsk@0")}));

        // Another folder's box is another socket.
        QTemporaryDir elsewhere;
        // KELN_HOME naming a folder with no box makes gxring exit 2 and deliver nothing.
        env.insert(QStringLiteral("KELN_HOME"), elsewhere.path());
        QCOMPARE(runGxring({QStringLiteral("0"), QStringLiteral("123")}, env), 2);
        QCOMPARE(drain(), QStringList());
    }

    void gxringRefusesWhatIsNotACommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Each set is refused before anything is sent: exit 1 and an empty queue. "--dtmf" needs a
        // ring with a number, and "--home" needs a folder after it.
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("number with letters") << QStringList{"0", "138abc"};
        QTest::newRow("number too long") << QStringList{"0", QString(33, QLatin1Char('1'))};
        QTest::newRow("negative channel") << QStringList{"-1", "123"};
        QTest::newRow("unknown command") << QStringList{"answer", "0"};
        QTest::newRow("dtmf without number") << QStringList{"--dtmf", "0"};
        QTest::newRow("dtmf on a hang-up") << QStringList{"--dtmf", "onhook", "0"};
        QTest::newRow("bad key") << QStringList{"key", "0", "X"};
        QTest::newRow("unknown option") << QStringList{"--loud", "0", "123"};
        QTest::newRow("home without folder") << QStringList{"0", "123", "--home"};
    }

    void gxringRefusesWhatIsNotACommand()
    {
        QFETCH(QStringList, arguments);
        QCOMPARE(runGxring(arguments), 1);
        QCOMPARE(drain(), QStringList());
    }

    void gxringWithoutARunningBox()
    {
        m_api.GX_CloseSystem();
        // With the box closed there is no socket to reach, so gxring exits 2, which is distinct
        // from 1 for bad arguments.
        QCOMPARE(runGxring({QStringLiteral("0"), QStringLiteral("13800138000")}), 2);
    }

    // A socket left by a box that ended without closing is taken over; a
    // live box's socket, or anything that is not a socket, is left alone and
    // this box goes without one.
    void leftoverSocket()
    {
        const QByteArray path = socketPath();
        QVERIFY(!path.isEmpty());
        m_api.GX_CloseSystem();

        // Closing removed the box's socket file; bindAt(path, true) leaves a new one at the same
        // path with no reader, as a box that ended without closing would.
        QCOMPARE(bindAt(path, true), 0);
        QVERIFY(QFile::exists(QString::fromLocal8Bit(path)));
        // The restarted box takes over the stale path, and gxring reaches it there.
        startBox();
        QCOMPARE(socketPath(), path);
        QCOMPARE(runGxring({QStringLiteral("connect"), QStringLiteral("0")}), 0);
        QCOMPARE(drain(), QStringList{QStringLiteral("Connected@0")});
        m_api.GX_CloseSystem();

        // Now the path is still bound by a live descriptor: the box leaves it in place and runs
        // without a socket but still takes in-process commands. Its close does not remove the
        // other socket's file.
        const int live = bindAt(path, false);
        QVERIFY(live > 0);
        startBox();
        QCOMPARE(socketPath(), QByteArray());
        QCOMPARE(m_sim.ring(0, "123", 0), int16_t(0));  // the box itself still works
        m_api.GX_CloseSystem();
        QVERIFY(QFile::exists(QString::fromLocal8Bit(path)));
        ::close(live);
        // The live socket's file stays after its descriptor is closed, so it is removed here
        // before the next case.
        QVERIFY(::unlink(path.constData()) == 0);

        {
            // A plain file at the path is neither replaced nor removed, and the box again goes
            // without a socket.
            QFile file(QString::fromLocal8Bit(path));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        startBox();
        QCOMPARE(socketPath(), QByteArray());
        QVERIFY(QFileInfo(QString::fromLocal8Bit(path)).isFile());
        QVERIFY(QFile::remove(QString::fromLocal8Bit(path)));
    }

    void recording()
    {
        // The box gets the encoded path, and the recording log must hand it back byte for byte.
        const QString path = QDir(m_folder->path()).filePath(QStringLiteral("240501093005-13800138000-0.wav"));
        const QByteArray native = QFile::encodeName(path);
        // Format 0 is accepted, while 1 is refused in recordingThatCannotStart. Starting creates
        // the file at once and sets GXSIM_RECORDING; a second start on the same channel is
        // refused.
        QCOMPARE(m_api.GX_StartRecordWaveFile(0, native.constData(), 0, -1, 0), int16_t(0));
        QVERIFY(m_sim.channelState(0) & GXSIM_RECORDING);
        QVERIFY(QFile::exists(path));
        QVERIFY(m_api.GX_StartRecordWaveFile(0, native.constData(), 0, -1, 0) != 0);  // already recording

        QTest::qWait(60);
        // Stopping clears GXSIM_RECORDING and leaves header sizes that match the file; a second
        // stop is refused.
        QCOMPARE(m_api.GX_StopRecordVoice(0), int16_t(0));
        QVERIFY(!(m_sim.channelState(0) & GXSIM_RECORDING));
        verifyCompleteWave(path);
        QVERIFY(readWave(path).dataSize >= 60 * 16);  // 60 ms of 8 kHz 16-bit samples
        QVERIFY(m_api.GX_StopRecordVoice(0) != 0);

        // The log keeps one entry per recording: index 0 gives its channel, its path and a
        // finished flag of 1, and index 1 does not exist.
        QCOMPARE(m_sim.recordingCount(), int16_t(1));
        int16_t channel = -1, finished = -1;
        char logged[GX_TEXT_BUFFER_SIZE] = {};
        QCOMPARE(m_sim.recording(0, &channel, logged, sizeof logged, &finished), int16_t(0));
        QCOMPARE(channel, int16_t(0));
        QCOMPARE(QByteArray(logged), native);
        QCOMPARE(finished, int16_t(1));
        QVERIFY(m_sim.recording(1, &channel, logged, sizeof logged, &finished) != 0);
    }

    void recordingThatCannotStart_data()
    {
        // The setup is three channels with the last of type 0, so channel 2 is never opened. Each
        // failure must leave no file, no log entry and nothing to stop.
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("format");
        QTest::newRow("folder missing") << 0 << QStringLiteral("no-such-folder/a.wav") << 0;
        QTest::newRow("unknown format") << 0 << QStringLiteral("a.wav") << 1;
        QTest::newRow("channel not open") << 2 << QStringLiteral("a.wav") << 0;
        QTest::newRow("no path") << 0 << QString() << 0;
    }

    void recordingThatCannotStart()
    {
        QFETCH(int, channel);
        QFETCH(QString, file);
        QFETCH(int, format);
        startBox("3", "1,1,0");
        const QString path = file.isEmpty() ? QString() : QDir(m_folder->path()).filePath(file);
        const QByteArray native = QFile::encodeName(path);
        QVERIFY(m_api.GX_StartRecordWaveFile(int16_t(channel), native.constData(), int16_t(format), -1, 0) != 0);
        // A missing path has nothing to check on disk; otherwise the file must not have been
        // created.
        QVERIFY(path.isEmpty() || !QFile::exists(path));
        QCOMPARE(m_sim.recordingCount(), int16_t(0));
        QVERIFY(m_api.GX_StopRecordVoice(int16_t(channel)) != 0);
    }

    // Closing the box finishes the recordings still running, drops what is
    // queued and closes every channel.
    void closingTheBox()
    {
        const QString path = QDir(m_folder->path()).filePath(QStringLiteral("out.wav"));
        // A recording on channel 1 and a queued ring are left running when the box closes.
        QCOMPARE(m_api.GX_StartRecordWaveFile(1, QFile::encodeName(path).constData(), 0, -1, 0), int16_t(0));
        QCOMPARE(m_sim.ring(0, "13800138000", 0), int16_t(0));
        // GX_CloseFaxFunction succeeds and leaves the box initialised.
        QCOMPARE(m_api.GX_CloseFaxFunction(), int16_t(0));
        QCOMPARE(m_sim.isInitialized(), int16_t(1));
        QCOMPARE(m_api.GX_CloseSystem(), int16_t(0));

        QCOMPARE(m_sim.isInitialized(), int16_t(0));
        // The close completed the unfinished recording, header sizes included. Its log entry, read
        // with null for the unwanted fields, is marked finished, and the log can still be read
        // after the close.
        verifyCompleteWave(path);
        int16_t finished = 0;
        QCOMPARE(m_sim.recording(0, nullptr, nullptr, 0, &finished), int16_t(0));
        QCOMPARE(finished, int16_t(1));

        // Reinitialising starts from nothing: an empty queue, channel 0 not open and an empty log,
        // so a ring is refused until the channel is opened again.
        QCOMPARE(m_api.GX_InitializeSystem(), int16_t(0));
        QCOMPARE(m_sim.pending(), int16_t(0));
        QCOMPARE(m_sim.channelState(0), int16_t(0));
        QCOMPARE(m_sim.recordingCount(), int16_t(0));
        QVERIFY(m_sim.ring(0, "13800138000", 0) != 0);  // not open again yet
    }
};

QTEST_GUILESS_MAIN(BoxTest)
#include "test_box.moc"
