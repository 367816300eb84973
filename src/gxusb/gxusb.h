/* The exported interface of libGxUsb.so, the caller-ID box.
 *
 * The office's box is USB hardware that is not attached here; this library
 * stands in for its device library and simulates a box whose lines are
 * driven from outside: by the command gxring over a local socket, or by the
 * GXSIM_ functions in the same process (tests).
 *
 * Callers load the library by name and bind the functions with dlsym (or
 * QLibrary::resolve); the declarations here give the types to bind them as.
 * Channels are counted from 0. Results are 16-bit: 0 means done, anything
 * else that nothing was done. Texts are 8-bit, NUL-terminated, in the
 * system's own 8-bit encoding (on this system UTF-8, as file names are);
 * a text the library writes goes into the caller's buffer of
 * GX_TEXT_BUFFER_SIZE bytes and never beyond it.
 *
 * The simulated box is set up from the environment when GX_InitializeSystem
 * runs:
 *   GXUSB_CHANNELS       number of voice channels, 0 to GX_MAX_CHANNELS
 *                        (default 2)
 *   GXUSB_CHANNEL_TYPES  comma-separated channel types, 0 to 255, one per
 *                        channel from channel 0 ("1,0,1"); 0 is a channel
 *                        that is not in use, channels not listed are type 1
 *                        (a telephone line)
 * A value that does not read as such is ignored and the default holds.
 */
#ifndef GXUSB_H
#define GXUSB_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define GX_API __attribute__((visibility("default")))

/* Room of every text buffer the box writes into. */
#define GX_TEXT_BUFFER_SIZE 200
/* The most voice channels a simulated box can report. */
#define GX_MAX_CHANNELS 64
/* The only message kind the box has: its voice channels' messages. */
#define GX_MESSAGES_VOICE 10
/* The only wave format: 8000 samples a second, 16-bit PCM, mono. */
#define GX_WAVE_PCM16_8K 0

/* What the box places in the caller's record for each message: only these
 * two fields are written, so a caller's record may be no larger. */
typedef struct GxDeviceMessage {
    int16_t event;   /* one of the GX_EVENT_ codes */
    int16_t channel; /* the channel the message is about */
} GxDeviceMessage;

enum {
    GX_EVENT_FSK_CALLER_ID = 0,      /* an FSK caller ID was received */
    GX_EVENT_DTMF_CALLER_ID = 1,     /* a DTMF caller ID was received */
    GX_EVENT_DTMF_KEY = 3,           /* a key was pressed during a call */
    GX_EVENT_OFF_HOOK = 0x3001,      /* the line was picked up */
    GX_EVENT_ON_HOOK = 0x3002,       /* the line was hung up */
    GX_EVENT_RINGING = 0x3003,       /* the line rings */
    GX_EVENT_DISCONNECTED = 0x3004,  /* the line was disconnected */
    GX_EVENT_CONNECTED = 0x3005      /* the line was connected */
};

/* Sets the box up from the environment (a second call starts it afresh)
 * and opens its command socket. */
GX_API int16_t GX_InitializeSystem(void);
/* Number of voice channels; 0 while the box is not initialised. */
GX_API int16_t GX_GetTotalVoiceChannel(void);
/* The channel's type: 0 = not in use (also for a channel the box lacks). */
GX_API int16_t GX_GetChannelType(int16_t channel);
/* Opens a channel of non-zero type; only open channels report messages. */
GX_API int16_t GX_OpenChannel(int16_t channel);
/* Starts key detection on an open channel; mode 0 (the only one) reports
 * each key as a GX_EVENT_DTMF_KEY message. */
GX_API int16_t GX_StartDetectDTMF(int16_t channel, int16_t mode);
/* Arms caller-ID detection on an open channel. An FSK caller ID disarms it
 * until this is called again; a DTMF caller ID leaves it armed. */
GX_API int16_t GX_StartDetectCallerID(int16_t channel);
/* Takes the next queued message into *message: 0 when one was placed there,
 * 1 when none is waiting. kind must be GX_MESSAGES_VOICE. Commands that
 * reached the socket since the last call are queued first. */
GX_API int16_t GX_GetMessageForWindows(int16_t kind, GxDeviceMessage *message);
/* The number of the FSK caller-ID message the channel delivered last, into
 * number (the work buffers are not touched); 0 when read. A caller ID is
 * read once. */
GX_API int16_t GX_GetFskCallerID(int16_t channel, char *work1, char *number, char *work2);
/* The same for a DTMF caller ID. */
GX_API int16_t GX_GetDTMFCallerID(int16_t channel, char *number);
/* The key of the key message the channel delivered last, as its character
 * code into keys[0]; count is the room of keys (at least 1). 0 when read. */
GX_API int16_t GX_GetDTMFKey(int16_t channel, int16_t count, uint8_t *keys);
/* Starts recording an open channel into a new wave file at path (replacing
 * one there). format must be GX_WAVE_PCM16_8K; maxSeconds above 0 limits
 * the length, 0 or below records until stopped; reserved is not used.
 * Non-zero when the file cannot be written or the channel is already
 * recording. */
GX_API int16_t GX_StartRecordWaveFile(int16_t channel, const char *path, int16_t format,
                                      int32_t maxSeconds, uint8_t reserved);
/* Finishes the channel's recording: the file holds the time recorded. */
GX_API int16_t GX_StopRecordVoice(int16_t channel);
/* The simulated box has no fax part: nothing to close. */
GX_API int16_t GX_CloseFaxFunction(void);
/* Finishes running recordings, closes the command socket and every
 * channel; messages still queued are dropped. */
GX_API int16_t GX_CloseSystem(void);

/* Driving the box in the same process, as gxring does from outside. Each
 * returns 0 when the box took the command, 1 when it refused it (box not
 * initialised, channel not open, malformed text, queue full). */

/* Rings: a Ringing message, then, when number is not empty and caller-ID
 * detection is armed, an FSK caller ID (dtmf 0) or a DTMF caller ID
 * (dtmf 1). number: 1 to 32 digits, or NULL/"" for a ring without one. */
GX_API int16_t GXSIM_Ring(int16_t channel, const char *number, int16_t dtmf);
GX_API int16_t GXSIM_OffHook(int16_t channel);
GX_API int16_t GXSIM_OnHook(int16_t channel);
GX_API int16_t GXSIM_Connect(int16_t channel);
GX_API int16_t GXSIM_Disconnect(int16_t channel);
/* One key message per key (1 to 32 of 0-9 * # A-D); refused unless key
 * detection was started on the channel. */
GX_API int16_t GXSIM_Keys(int16_t channel, const char *keys);
/* Executes a command in gxring's text form ("ring 0 13800138000"). */
GX_API int16_t GXSIM_Command(const char *text);

/* Bits of GXSIM_ChannelState. */
#define GXSIM_OPEN 1
#define GXSIM_DETECT_DTMF 2
#define GXSIM_DETECT_CALLER_ID 4
#define GXSIM_RECORDING 8

/* 1 between GX_InitializeSystem and GX_CloseSystem, else 0. */
GX_API int16_t GXSIM_IsInitialized(void);
/* GXSIM_ bits of the channel; -1 for a channel the box lacks. */
GX_API int16_t GXSIM_ChannelState(int16_t channel);
/* Messages queued and not yet taken (commands still in the socket not
 * counted). */
GX_API int16_t GXSIM_PendingMessages(void);
/* Recordings started since GX_InitializeSystem (the latest 256 kept, kept
 * after GX_CloseSystem), oldest first. */
GX_API int16_t GXSIM_RecordingCount(void);
/* The index-th recording: its channel, its path (into path, pathSize bytes
 * of room, cut to fit) and whether it was finished. 0 when there is one. */
GX_API int16_t GXSIM_GetRecording(int16_t index, int16_t *channel, char *path, int16_t pathSize,
                                  int16_t *finished);
/* The path of the command socket that gxring speaks to (pathSize bytes of
 * room); 0 when the box has one. */
GX_API int16_t GXSIM_SocketPath(char *path, int16_t pathSize);

#ifdef __cplusplus
}
#endif

#endif
