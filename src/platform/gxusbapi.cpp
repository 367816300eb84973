/*
 * Binds the caller-ID box's functions by name from a library file and fills a GxUsbApi only when
 * every function resolves; otherwise it returns an empty binding with the first reason found.
 * loadGxUsb tries the program folder before the library path, and when both fail it reports both
 * reasons on two lines.
 */
#include "platform/gxusbapi.h"

#include "platform/settings.h"

#include <QLibrary>

namespace platform {

namespace {

template <typename Function>
bool bind(QLibrary& library, const char* name, Function& slot, QString& problem)
{
    slot = reinterpret_cast<Function>(library.resolve(name));
    // Only the first missing function is named in the problem, but the later ones are still tried.
    if (!slot && problem.isEmpty())
        problem = QStringLiteral("%1 has no function %2").arg(library.fileName(), QString::fromLatin1(name));
    return slot != nullptr;
}

} // namespace

GxUsbApi loadGxUsbFrom(const QString& file)
{
    GxUsbApi api;
    // The library stays loaded for the rest of the run: a QLibrary going out
    // of scope does not unload it.
    QLibrary library(file);
    if (!library.load()) {
        api.problem = library.errorString();
        return api;
    }
    QString problem;
    bool all = true;
// The bind call stands before && all, so it runs for every function even after one has failed.
#define GXUSB_BIND(function) all = bind(library, #function, api.function, problem) && all
    GXUSB_BIND(GX_InitializeSystem);
    GXUSB_BIND(GX_GetTotalVoiceChannel);
    GXUSB_BIND(GX_GetChannelType);
    GXUSB_BIND(GX_OpenChannel);
    GXUSB_BIND(GX_StartDetectDTMF);
    GXUSB_BIND(GX_StartDetectCallerID);
    GXUSB_BIND(GX_GetMessageForWindows);
    GXUSB_BIND(GX_GetFskCallerID);
    GXUSB_BIND(GX_GetDTMFCallerID);
    GXUSB_BIND(GX_GetDTMFKey);
    GXUSB_BIND(GX_StartRecordWaveFile);
    GXUSB_BIND(GX_StopRecordVoice);
    GXUSB_BIND(GX_CloseFaxFunction);
    GXUSB_BIND(GX_CloseSystem);
#undef GXUSB_BIND
    if (!all) {
        // Half a box is no box: nothing of it is used.
        library.unload();
        api = GxUsbApi();
        api.problem = problem;
        return api;
    }
    api.fileName = library.fileName();
    return api;
}

GxUsbApi loadGxUsb()
{
    GxUsbApi api = loadGxUsbFrom(programPath(QStringLiteral("GxUsb")));
    if (api.present())
        return api;
    // Kept so that it can be reported together with the second attempt's reason if that attempt
    // fails too.
    const QString inFolder = api.problem;
    api = loadGxUsbFrom(QStringLiteral("GxUsb"));
    if (!api.present())
        api.problem = inFolder + QLatin1Char('\n') + api.problem;
    return api;
}

} // namespace platform
