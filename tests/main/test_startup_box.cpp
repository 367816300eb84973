// The caller-ID box set up by the main window's start-up and closed by its
// closing, with the simulated box's library in the program folder.
#include "startup_fixture.h"

#include <QLibrary>
#include <QTimer>

namespace {

// The simulated box's own view of a channel, through the library the
// window bound (the same file, so the same box).
struct BoxProbe {
    using ChannelStateFn = int16_t (*)(int16_t);
    using IsInitializedFn = int16_t (*)();
    QLibrary library;
    ChannelStateFn channelState = nullptr;
    IsInitializedFn isInitialized = nullptr;

    explicit BoxProbe(const QString& file) : library(file)
    {
        channelState = reinterpret_cast<ChannelStateFn>(library.resolve("GXSIM_ChannelState"));
        isInitialized = reinterpret_cast<IsInitializedFn>(library.resolve("GXSIM_IsInitialized"));
    }
};

constexpr int16_t kOpenAndDetecting = GXSIM_OPEN | GXSIM_DETECT_DTMF | GXSIM_DETECT_CALLER_ID;

} // namespace

class TestStartupBox : public QObject {
    Q_OBJECT

    StartupFixture m_fx;

    // The program folder with the box's library beside the program, and a
    // box of the given channels.
    frmMain* startWithBox(const QByteArray& channels, const QByteArray& types)
    {
        m_fx.prepare();
        const QString library = QString::fromLocal8Bit(qgetenv("KELN_PROGRAM_DIR")) + QStringLiteral("/libGxUsb.so");
        if (!QFile::copy(library, m_fx.programFile(QStringLiteral("libGxUsb.so"))))
            qFatal("the box's library is not built: %s", qPrintable(library));
        qputenv("GXUSB_CHANNELS", channels);
        qputenv("GXUSB_CHANNEL_TYPES", types);
        m_fx.logIn();
        return m_fx.load();
    }

private slots:
    void cleanup()
    {
        m_fx.finish();
        qunsetenv("GXUSB_CHANNELS");
        qunsetenv("GXUSB_CHANNEL_TYPES");
    }

    void channelsOfTypeNotZeroAreOpened_data()
    {
        QTest::addColumn<QByteArray>("channels");
        QTest::addColumn<QByteArray>("types");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("opened");
        QTest::newRow("three, the middle unused") << QByteArray("3") << QByteArray("1,0,1") << 3 << QList<int>{0, 2};
        QTest::newRow("two lines") << QByteArray("2") << QByteArray() << 2 << QList<int>{0, 1};
        QTest::newRow("no channel") << QByteArray("0") << QByteArray() << 0 << QList<int>();
        QList<int> first32;
        for (int c = 0; c < 32; ++c)
            first32 << c;
        QTest::newRow("forty, only 32 used") << QByteArray("40") << QByteArray() << 32 << first32;
    }

    void channelsOfTypeNotZeroAreOpened()
    {
        QFETCH(QByteArray, channels);
        QFETCH(QByteArray, types);
        QFETCH(int, count);
        QFETCH(QList<int>, opened);
        frmMain* frm = startWithBox(channels, types);
        QVERIFY2(frm->CallerIdBox.present(), qPrintable(frm->CallerIdBox.problem));
        BoxProbe box(frm->CallerIdBox.fileName);
        QVERIFY(box.channelState);

        QCOMPARE(int(frm->ChannelCount), count);
        for (int c = 0; c <= frmMain::kMaxChannels; ++c) {
            // Every reported channel is idle, used or not; the rest stay 0.
            QCOMPARE(frm->ChannelState[c], c < count ? frmMain::Idle : qint16(0));
            const int16_t inBox = box.channelState(int16_t(c));
            if (opened.contains(c)) {
                QCOMPARE(inBox, kOpenAndDetecting);
                QVERIFY(frm->ChannelType[c] != 0);
            } else {
                QVERIFY2(inBox <= 0, qPrintable(QStringLiteral("channel %1 opened").arg(c)));
            }
        }
        if (types == "1,0,1")
            QCOMPARE(frm->ChannelType[1], qint16(0));

        // The poll runs once the box is set up, whatever it reported.
        QVERIFY(frm->Timer1->isActive());
        QCOMPARE(frm->Timer1->interval(), 50);
    }

    void closingStopsThePollThenClosesTheBox()
    {
        frmMain* frm = startWithBox("2", QByteArray());
        BoxProbe box(frm->CallerIdBox.fileName);
        QVERIFY(box.isInitialized);
        QCOMPARE(box.isInitialized(), int16_t(1));
        QVERIFY(frm->Timer1->isActive());
        frm->Form_Unload();
        QVERIFY(!frm->Timer1->isActive());
        QCOMPARE(box.isInitialized(), int16_t(0));
        // Closing the window afterwards does not run the steps again.
        m_fx.close();
        QCOMPARE(box.isInitialized(), int16_t(0));
    }

    void compactAndRepairLeavesTheBoxAlone()
    {
        frmMain* frm = startWithBox("2", QByteArray());
        BoxProbe box(frm->CallerIdBox.fileName);
        platform::MsgBoxHook::queueAnswer(platform::vbYes);
        frm->mnuRepar_Click();
        QCOMPARE(mainwin::ProgramEndHook::count(), 1);
        m_fx.close();
        QCOMPARE(box.isInitialized(), int16_t(1));
    }
};

QTEST_MAIN(TestStartupBox)
#include "test_startup_box.moc"
