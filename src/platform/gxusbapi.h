#pragma once
// The caller-ID box's library, bound at run time. The box is optional: when
// its library or any of its functions is missing the binding reports itself
// absent and the program goes on without caller ID.
#include "gxusb/gxusb.h"

#include <QString>

namespace platform {

// The record the box fills for each message: event code and channel.
using DeviceMessage = ::GxDeviceMessage;

// The message codes the program handles; the box may report others.
enum class DeviceEvent : int16_t {
    FskCallerId = GX_EVENT_FSK_CALLER_ID,
    DtmfCallerId = GX_EVENT_DTMF_CALLER_ID,
    DtmfKey = GX_EVENT_DTMF_KEY,
    OffHook = GX_EVENT_OFF_HOOK,
    OnHook = GX_EVENT_ON_HOOK,
    Ringing = GX_EVENT_RINGING,
    Disconnected = GX_EVENT_DISCONNECTED,
    Connected = GX_EVENT_CONNECTED,
};

// The box's functions as bound from its library: all of them, or, when the
// binding is absent, none (every pointer null).
struct GxUsbApi {
    decltype(&::GX_InitializeSystem) GX_InitializeSystem = nullptr;
    decltype(&::GX_GetTotalVoiceChannel) GX_GetTotalVoiceChannel = nullptr;
    decltype(&::GX_GetChannelType) GX_GetChannelType = nullptr;
    decltype(&::GX_OpenChannel) GX_OpenChannel = nullptr;
    decltype(&::GX_StartDetectDTMF) GX_StartDetectDTMF = nullptr;
    decltype(&::GX_StartDetectCallerID) GX_StartDetectCallerID = nullptr;
    decltype(&::GX_GetMessageForWindows) GX_GetMessageForWindows = nullptr;
    decltype(&::GX_GetFskCallerID) GX_GetFskCallerID = nullptr;
    decltype(&::GX_GetDTMFCallerID) GX_GetDTMFCallerID = nullptr;
    decltype(&::GX_GetDTMFKey) GX_GetDTMFKey = nullptr;
    decltype(&::GX_StartRecordWaveFile) GX_StartRecordWaveFile = nullptr;
    decltype(&::GX_StopRecordVoice) GX_StopRecordVoice = nullptr;
    decltype(&::GX_CloseFaxFunction) GX_CloseFaxFunction = nullptr;
    decltype(&::GX_CloseSystem) GX_CloseSystem = nullptr;

    QString fileName;  // the library file bound, when present
    QString problem;   // why the binding is absent, for a diagnostic

    bool present() const { return GX_InitializeSystem != nullptr; }
};

// Binds the library GxUsb by name: first in the program folder, then on the
// system's library path.
GxUsbApi loadGxUsb();

// Binds the library in the given file (a path, or a name as QLibrary takes
// it).
GxUsbApi loadGxUsbFrom(const QString& file);

} // namespace platform
