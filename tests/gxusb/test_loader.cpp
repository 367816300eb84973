// Binding the caller-ID box's library: by path, by name from the program
// folder, and absent when the library or one of its functions is missing.
#include "platform/gxusbapi.h"
#include "testenv.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest>

using platform::GxUsbApi;

namespace {

// Collects the fourteen listed function pointers as untyped pointers, so one loop can check each
// of them for null or non-null.
QList<const void*> pointers(const GxUsbApi& api)
{
    return {reinterpret_cast<const void*>(api.GX_InitializeSystem),
            reinterpret_cast<const void*>(api.GX_GetTotalVoiceChannel),
            reinterpret_cast<const void*>(api.GX_GetChannelType),
            reinterpret_cast<const void*>(api.GX_OpenChannel),
            reinterpret_cast<const void*>(api.GX_StartDetectDTMF),
            reinterpret_cast<const void*>(api.GX_StartDetectCallerID),
            reinterpret_cast<const void*>(api.GX_GetMessageForWindows),
            reinterpret_cast<const void*>(api.GX_GetFskCallerID),
            reinterpret_cast<const void*>(api.GX_GetDTMFCallerID),
            reinterpret_cast<const void*>(api.GX_GetDTMFKey),
            reinterpret_cast<const void*>(api.GX_StartRecordWaveFile),
            reinterpret_cast<const void*>(api.GX_StopRecordVoice),
            reinterpret_cast<const void*>(api.GX_CloseFaxFunction),
            reinterpret_cast<const void*>(api.GX_CloseSystem)};
}

// An absent API must give a reason, name no file and leave every listed pointer unbound, so a
// half-bound result fails here.
void verifyAbsent(const GxUsbApi& api)
{
    QVERIFY(!api.present());
    QVERIFY(!api.problem.isEmpty());
    QVERIFY(api.fileName.isEmpty());
    for (const void* p : pointers(api))
        QVERIFY(p == nullptr);
}

} // namespace

class LoaderTest : public QObject {
    Q_OBJECT

private slots:
    // First of all: once the library is loaded the system finds it again by
    // its name, so an empty program folder is tried before anything loads it.
    void byNameFromTheProgramFolder()
    {
        {
            // The empty folder is removed when this block ends, before the copy below exists, so
            // this load must find no library.
            testenv::ProgramFolder empty(false);
            verifyAbsent(platform::loadGxUsb());
        }
        testenv::ProgramFolder folder(false);
        const QString copy = folder.file(QStringLiteral("libGxUsb.so"));
        // If the build's library cannot be copied into the program folder, the test stops here.
        QVERIFY(QFile::copy(QStringLiteral(GXUSB_LIBRARY), copy));
        const GxUsbApi api = platform::loadGxUsb();
        QVERIFY2(api.present(), qPrintable(api.problem));
        // Canonical paths are compared, so a symlink or a relative form of the same file still
        // counts as a match.
        QCOMPARE(QFileInfo(api.fileName).canonicalFilePath(), QFileInfo(copy).canonicalFilePath());
        // Calling through the pointer shows it reaches real code, and before initialisation the
        // library reports zero channels.
        QCOMPARE(api.GX_GetTotalVoiceChannel(), int16_t(0));  // not yet initialised
    }

    void bindsEveryFunctionByPath()
    {
        const GxUsbApi api = platform::loadGxUsbFrom(QStringLiteral(GXUSB_LIBRARY));
        QVERIFY2(api.present(), qPrintable(api.problem));
        for (const void* p : pointers(api))
            QVERIFY(p != nullptr);
        // The reported file must be the one named by path, not some other copy found by name.
        QCOMPARE(QFileInfo(api.fileName).canonicalFilePath(),
                 QFileInfo(QStringLiteral(GXUSB_LIBRARY)).canonicalFilePath());
    }

    void absentWhenTheFileIsMissing()
    {
        verifyAbsent(platform::loadGxUsbFrom(QStringLiteral("/nonexistent/libGxUsb.so")));
    }

    void absentWhenAFunctionIsMissing()
    {
        // The whole bind must fail even though only one function is missing, and the problem text
        // must name the function this library lacks.
        const GxUsbApi api = platform::loadGxUsbFrom(QStringLiteral(GXUSB_PARTIAL_LIBRARY));
        verifyAbsent(api);
        QVERIFY2(api.problem.contains(QLatin1String("GX_GetChannelType")), qPrintable(api.problem));
    }

};

// Runs the slots in order under a core application, with no GUI.
QTEST_GUILESS_MAIN(LoaderTest)
#include "test_loader.moc"
