// The simulated box: its channels, the queue of messages it reports, and
// the recordings it writes. Everything sits behind one lock, so the box may
// be driven from another thread than the one that polls it.
#include "gxusb.h"

#include "commands.h"
#include "endpoint.h"
#include "wavefile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dlfcn.h>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using gxusb::Action;
using gxusb::Command;

// Return codes of the calls that either succeed or refuse: 0 done, 1 refused.
constexpr int16_t kDone = 0;
constexpr int16_t kNotDone = 1;
// Channel count used when GXUSB_CHANNELS is unset or unreadable.
constexpr int kDefaultChannels = 2;
// Type of each channel that GXUSB_CHANNEL_TYPES does not name.
constexpr int kDefaultType = 1;
constexpr int kMaxType = 255;
// Cap on the message queue. A command needing more room than is left is refused whole, so the
// queue never passes 1024 and its size fits the int16 that pending() returns.
constexpr std::size_t kMaxQueued = 1024;
// Commands taken from the socket per poll, so that a flood cannot hold up
// the caller's thread; the rest wait for the next poll.
constexpr int kMaxCommandsPerPoll = 256;
// Past 256 entries the oldest recording is dropped from the log, which shifts every index
// GXSIM_GetRecording reads.
constexpr std::size_t kMaxLogged = 256;

struct Message {
    int16_t event;
    int16_t channel;
    std::string payload;  // the number of a caller ID, the key of a key message
};

enum class CallerIdKind { None, Fsk, Dtmf };

// Detection flags stay set until close; only queuing an FSK caller ID disarms caller-ID detection
// early.
struct Channel {
    int type = kDefaultType;
    bool open = false;
    bool detectDtmf = false;
    bool detectCallerId = false;
    // What the message delivered last left to be read, once.
    CallerIdKind callerIdKind = CallerIdKind::None;
    std::string callerId;
    std::optional<char> key;
    std::unique_ptr<gxusb::WaveRecording> recording;
    // Serial of the log entry for this channel's current recording, so finishing it marks that
    // entry.
    unsigned long recordingSerial = 0;
};

struct LoggedRecording {
    unsigned long serial;
    int channel;
    std::string path;
    bool finished;
};

// A whole decimal number from min to max, nothing else.
std::optional<int> wholeNumber(std::string_view text, int min, int max)
{
    // At most five digits keeps atoi inside int, and the digit test rejects signs and spaces.
    if (text.empty() || text.size() > 5
        || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int value = std::atoi(std::string(text).c_str());
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

// Takes the channel count from GXUSB_CHANNELS, 0 to GX_MAX_CHANNELS, then types from
// GXUSB_CHANNEL_TYPES, a comma list applied from channel 0. Count 4 with "3,0" gives types 3, 0,
// 1, 1; count 2 with "5,6,7" gives 5, 6.
std::vector<int> configuredTypes()
{
    int count = kDefaultChannels;
    if (const char* text = std::getenv("GXUSB_CHANNELS"))
        count = wholeNumber(text, 0, GX_MAX_CHANNELS).value_or(kDefaultChannels);

    std::vector<int> types(static_cast<std::size_t>(count), kDefaultType);
    const char* listed = std::getenv("GXUSB_CHANNEL_TYPES");
    if (!listed)
        return types;
    std::vector<int> given;
    std::string_view rest(listed);
    // The given.empty() half makes an empty variable take one pass, where the empty first entry
    // fails and the defaults stand.
    while (!rest.empty() || given.empty()) {
        const std::size_t comma = rest.find(',');
        const auto type = wholeNumber(rest.substr(0, comma), 0, kMaxType);
        if (!type)
            return types;  // an unreadable list counts as no list
        given.push_back(*type);
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
        // A trailing comma, as in "1,", makes the whole list unreadable.
        if (rest.empty())
            return types;
    }
    std::copy_n(given.begin(), std::min(given.size(), types.size()), types.begin());
    return types;
}

// The program folder the box serves: $KELN_HOME, else the folder this
// library was loaded from, as the program's own folder is found.
std::string programFolder()
{
    // An empty KELN_HOME is treated as unset.
    if (const char* home = std::getenv("KELN_HOME"); home && *home)
        return home;
    Dl_info info{};
    // dladdr on an exported function of this library yields the file it was loaded from.
    if (::dladdr(reinterpret_cast<void*>(&GX_InitializeSystem), &info) && info.dli_fname) {
        std::string file = info.dli_fname;
        const std::size_t slash = file.rfind('/');
        return slash == std::string::npos ? std::string(".") : file.substr(0, slash);
    }
    return ".";
}

// Copies text with its NUL into a buffer of room bytes, cut to fit.
void copyText(std::string_view text, char* buffer, std::size_t room)
{
    // No room means nothing is written, not even the NUL.
    if (room == 0)
        return;
    // "12345" with room 4 writes "123" and a NUL.
    const std::size_t length = std::min(text.size(), room - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

// Holds all simulated state; each public method takes m_mutex for its whole run, and the private
// ones assume it is already held.
class Box {
public:
    // The instance is a function-local static, so this runs at program exit and finishes any open
    // recording.
    ~Box() { close(); }

    int16_t initialize()
    {
        std::lock_guard lock(m_mutex);
        // Initializing again first shuts the box down: recordings finished, the queue dropped, the
        // server closed. The channels are then rebuilt from the environment.
        closeLocked();
        m_channels.clear();
        for (int type : configuredTypes()) {
            Channel channel;
            channel.type = type;
            m_channels.push_back(std::move(channel));
        }
        m_log.clear();
        m_initialized = true;
        // An empty socket path leaves no server, so commands then arrive only through GXSIM_
        // calls.
        m_socketPath = gxusb::socketPath(programFolder());
        if (!m_socketPath.empty())
            m_server = gxusb::openServer(m_socketPath);
        return kDone;
    }

    int16_t close()
    {
        std::lock_guard lock(m_mutex);
        closeLocked();
        return kDone;
    }

    int16_t channelCount()
    {
        std::lock_guard lock(m_mutex);
        // Channels outlive close, so the count is gated on m_initialized.
        return m_initialized ? static_cast<int16_t>(m_channels.size()) : 0;
    }

    int16_t channelType(int channel)
    {
        std::lock_guard lock(m_mutex);
        const Channel* c = existing(channel);
        // 0 stands for both an unknown channel and a channel of type 0, which cannot be opened.
        return c ? static_cast<int16_t>(c->type) : 0;
    }

    int16_t openChannel(int channel)
    {
        std::lock_guard lock(m_mutex);
        Channel* c = existing(channel);
        if (!c || c->type == 0)
            return kNotDone;
        c->open = true;
        return kDone;
    }

    int16_t startDetectDtmf(int channel, int mode)
    {
        std::lock_guard lock(m_mutex);
        Channel* c = opened(channel);
        // Detection needs an opened channel, and only mode 0 is taken.
        if (!c || mode != 0)
            return kNotDone;
        c->detectDtmf = true;
        return kDone;
    }

    int16_t startDetectCallerId(int channel)
    {
        std::lock_guard lock(m_mutex);
        Channel* c = opened(channel);
        if (!c)
            return kNotDone;
        c->detectCallerId = true;
        return kDone;
    }

    int16_t nextMessage(int kind, GxDeviceMessage* message)
    {
        std::lock_guard lock(m_mutex);
        // Other message kinds never report anything.
        if (!m_initialized || !message || kind != GX_MESSAGES_VOICE)
            return kNotDone;
        // Socket commands are run first, so one sent before this poll can be delivered by it.
        takeSocketCommands();
        if (m_queue.empty())
            return kNotDone;
        const Message next = std::move(m_queue.front());
        m_queue.pop_front();

        // Unchecked indexing holds because messages are queued only for opened channels, and
        // closeLocked empties the queue before the channels can be rebuilt.
        Channel& c = m_channels[static_cast<std::size_t>(next.channel)];
        // Delivery, not queuing, makes a caller ID or key readable. It is stored on the channel,
        // replacing any unread one, for the matching GX_Get call to take once.
        if (next.event == GX_EVENT_FSK_CALLER_ID || next.event == GX_EVENT_DTMF_CALLER_ID) {
            c.callerIdKind = next.event == GX_EVENT_FSK_CALLER_ID ? CallerIdKind::Fsk : CallerIdKind::Dtmf;
            c.callerId = next.payload;
        } else if (next.event == GX_EVENT_DTMF_KEY) {
            // A key message's payload is always one character, so front() has one to give.
            c.key = next.payload.front();
        }
        message->event = next.event;
        message->channel = next.channel;
        return kDone;
    }

    int16_t readCallerId(int channel, CallerIdKind kind, char* number)
    {
        std::lock_guard lock(m_mutex);
        Channel* c = opened(channel);
        // The kind must match, so an FSK number cannot be read through the DTMF call; a read
        // clears it.
        if (!c || !number || c->callerIdKind != kind)
            return kNotDone;
        // The caller's buffer is taken to hold GX_TEXT_BUFFER_SIZE bytes.
        copyText(c->callerId, number, GX_TEXT_BUFFER_SIZE);
        c->callerIdKind = CallerIdKind::None;
        c->callerId.clear();
        return kDone;
    }

    int16_t readKey(int channel, int room, uint8_t* keys)
    {
        std::lock_guard lock(m_mutex);
        Channel* c = opened(channel);
        // One key per call whatever the room; a room below 1 is refused.
        if (!c || !keys || room < 1 || !c->key)
            return kNotDone;
        keys[0] = static_cast<uint8_t>(*c->key);
        c->key.reset();
        return kDone;
    }

    int16_t startRecording(int channel, const char* path, int format, int maxSeconds)
    {
        std::lock_guard lock(m_mutex);
        Channel* c = opened(channel);
        // Allows one recording per channel, needs a non-empty path, and takes only the PCM16 8k
        // format.
        if (!c || c->recording || !path || !*path || format != GX_WAVE_PCM16_8K)
            return kNotDone;
        c->recording = gxusb::WaveRecording::start(path, maxSeconds);
        if (!c->recording)
            return kNotDone;
        // Serials count from 1; the new log entry starts unfinished.
        c->recordingSerial = ++m_serial;
        m_log.push_back({m_serial, channel, path, false});
        if (m_log.size() > kMaxLogged)
            m_log.pop_front();
        return kDone;
    }

    int16_t stopRecording(int channel)
    {
        std::lock_guard lock(m_mutex);
        Channel* c = opened(channel);
        if (!c || !c->recording)
            return kNotDone;
        // The recording is dropped and its entry marked finished even when finish fails; the
        // return value tells only whether finish succeeded.
        return finishRecording(*c) ? kDone : kNotDone;
    }

    int16_t execute(const Command& command)
    {
        std::lock_guard lock(m_mutex);
        return executeLocked(command);
    }

    int16_t initialized()
    {
        std::lock_guard lock(m_mutex);
        return m_initialized ? 1 : 0;
    }

    int16_t channelState(int channel)
    {
        std::lock_guard lock(m_mutex);
        const Channel* c = existing(channel);
        if (!c)
            return -1;
        // A bit set of the channel's state; -1 marks a channel that does not exist.
        return static_cast<int16_t>((c->open ? GXSIM_OPEN : 0) | (c->detectDtmf ? GXSIM_DETECT_DTMF : 0)
                                    | (c->detectCallerId ? GXSIM_DETECT_CALLER_ID : 0)
                                    | (c->recording ? GXSIM_RECORDING : 0));
    }

    int16_t pending()
    {
        std::lock_guard lock(m_mutex);
        return static_cast<int16_t>(m_queue.size());
    }

    int16_t recordingCount()
    {
        std::lock_guard lock(m_mutex);
        return static_cast<int16_t>(m_log.size());
    }

    int16_t recording(int index, int16_t* channel, char* path, int pathSize, int16_t* finished)
    {
        std::lock_guard lock(m_mutex);
        // Index 0 is the oldest entry still logged.
        if (index < 0 || static_cast<std::size_t>(index) >= m_log.size())
            return kNotDone;
        const LoggedRecording& entry = m_log[static_cast<std::size_t>(index)];
        if (channel)
            *channel = static_cast<int16_t>(entry.channel);
        if (path && pathSize > 0)
            copyText(entry.path, path, static_cast<std::size_t>(pathSize));
        if (finished)
            *finished = entry.finished ? 1 : 0;
        return kDone;
    }

    int16_t socketPath(char* path, int pathSize)
    {
        std::lock_guard lock(m_mutex);
        // Refused while no server is open, even when a path was worked out.
        if (!m_server || !path || pathSize <= 0)
            return kNotDone;
        copyText(m_socketPath, path, static_cast<std::size_t>(pathSize));
        return kDone;
    }

private:
    Channel* existing(int channel)
    {
        // Before initialize, or after close, no channel exists.
        if (!m_initialized || channel < 0 || static_cast<std::size_t>(channel) >= m_channels.size())
            return nullptr;
        return &m_channels[static_cast<std::size_t>(channel)];
    }

    Channel* opened(int channel)
    {
        Channel* c = existing(channel);
        return c && c->open ? c : nullptr;
    }

    bool finishRecording(Channel& c)
    {
        const bool ok = c.recording->finish();
        c.recording.reset();
        // Scans by serial, since the entry may already have been trimmed from the log; then
        // nothing is marked.
        for (LoggedRecording& entry : m_log)
            if (entry.serial == c.recordingSerial)
                entry.finished = true;
        return ok;
    }

    void closeLocked()
    {
        // Channels keep their types; only their state is reset.
        for (Channel& c : m_channels) {
            if (c.recording)
                finishRecording(c);
            c.open = c.detectDtmf = c.detectCallerId = false;
            c.callerIdKind = CallerIdKind::None;
            c.key.reset();
        }
        m_queue.clear();
        if (m_server)
            gxusb::closeServer(*m_server, m_socketPath);
        m_server.reset();
        m_initialized = false;
    }

    void takeSocketCommands()
    {
        if (!m_server)
            return;
        // Stops at the first empty receive or after kMaxCommandsPerPoll commands.
        for (int taken = 0; taken < kMaxCommandsPerPoll; ++taken) {
            const auto text = gxusb::receiveCommand(m_server->fd);
            if (!text)
                return;
            // An unparsable command or a refused one is dropped without a report.
            if (const auto command = gxusb::parseCommand(*text))
                executeLocked(*command);
        }
    }

    void queue(int event, int channel, std::string payload = {})
    {
        m_queue.push_back({static_cast<int16_t>(event), static_cast<int16_t>(channel), std::move(payload)});
    }

    int16_t executeLocked(const Command& command)
    {
        // Commands for a channel that is not opened are refused and queue nothing.
        Channel* c = opened(command.channel);
        if (!c)
            return kNotDone;
        // Never wraps, since no path lets the queue pass kMaxQueued.
        const std::size_t room = kMaxQueued - m_queue.size();
        switch (command.action) {
        case Action::Ring:
            // A non-empty text must pass gxusb::isNumber; an empty one rings without a caller ID.
            if (!command.text.empty() && !gxusb::isNumber(command.text))
                return kNotDone;
            // Two places are needed even when no caller ID will follow.
            if (room < 2)
                return kNotDone;
            queue(GX_EVENT_RINGING, command.channel);
            // The caller ID is queued only while caller-ID detection is armed; otherwise the line
            // just rings.
            if (!command.text.empty() && c->detectCallerId) {
                queue(command.dtmf ? GX_EVENT_DTMF_CALLER_ID : GX_EVENT_FSK_CALLER_ID, command.channel,
                      command.text);
                // An FSK receiver stops after a caller ID until it is re-armed.
                if (!command.dtmf)
                    c->detectCallerId = false;
            }
            return kDone;
        case Action::Keys:
            // Keys need DTMF detection armed and room for all of them, or none is queued.
            if (!gxusb::isKeyText(command.text) || !c->detectDtmf || room < command.text.size())
                return kNotDone;
            for (char key : command.text)
                queue(GX_EVENT_DTMF_KEY, command.channel, std::string(1, key));
            return kDone;
        case Action::OffHook:
            return queueLineEvent(GX_EVENT_OFF_HOOK, command.channel, room);
        case Action::OnHook:
            return queueLineEvent(GX_EVENT_ON_HOOK, command.channel, room);
        case Action::Connect:
            return queueLineEvent(GX_EVENT_CONNECTED, command.channel, room);
        case Action::Disconnect:
            return queueLineEvent(GX_EVENT_DISCONNECTED, command.channel, room);
        }
        // An action outside the switch is refused.
        return kNotDone;
    }

    int16_t queueLineEvent(int event, int channel, std::size_t room)
    {
        if (room < 1)
            return kNotDone;
        queue(event, channel);
        return kDone;
    }

    std::mutex m_mutex;
    bool m_initialized = false;
    std::vector<Channel> m_channels;
    std::deque<Message> m_queue;
    std::string m_socketPath;
    std::optional<gxusb::Server> m_server;
    std::deque<LoggedRecording> m_log;
    unsigned long m_serial = 0;
};

Box& box()
{
    static Box instance;
    return instance;
}

// Builds the Command that a GXSIM_ line call stands for; a null text becomes empty.
int16_t lineCommand(Action action, int16_t channel, const char* text = nullptr, bool dtmf = false)
{
    Command command;
    command.action = action;
    command.channel = channel;
    command.text = text ? text : "";
    command.dtmf = dtmf;
    return box().execute(command);
}

} // namespace

extern "C" {

int16_t GX_InitializeSystem(void) { return box().initialize(); }
int16_t GX_GetTotalVoiceChannel(void) { return box().channelCount(); }
int16_t GX_GetChannelType(int16_t channel) { return box().channelType(channel); }
int16_t GX_OpenChannel(int16_t channel) { return box().openChannel(channel); }
int16_t GX_StartDetectDTMF(int16_t channel, int16_t mode) { return box().startDetectDtmf(channel, mode); }
int16_t GX_StartDetectCallerID(int16_t channel) { return box().startDetectCallerId(channel); }

int16_t GX_GetMessageForWindows(int16_t kind, GxDeviceMessage* message)
{
    return box().nextMessage(kind, message);
}

// The two work buffers are ignored; only the number is filled.
int16_t GX_GetFskCallerID(int16_t channel, char* /*work1*/, char* number, char* /*work2*/)
{
    return box().readCallerId(channel, CallerIdKind::Fsk, number);
}

int16_t GX_GetDTMFCallerID(int16_t channel, char* number)
{
    return box().readCallerId(channel, CallerIdKind::Dtmf, number);
}

// count is passed on as the room of keys.
int16_t GX_GetDTMFKey(int16_t channel, int16_t count, uint8_t* keys) { return box().readKey(channel, count, keys); }

int16_t GX_StartRecordWaveFile(int16_t channel, const char* path, int16_t format, int32_t maxSeconds,
                               uint8_t /*reserved*/)
{
    return box().startRecording(channel, path, format, maxSeconds);
}

int16_t GX_StopRecordVoice(int16_t channel) { return box().stopRecording(channel); }
// There is nothing to close, so this always reports done.
int16_t GX_CloseFaxFunction(void) { return kDone; }
int16_t GX_CloseSystem(void) { return box().close(); }

int16_t GXSIM_Ring(int16_t channel, const char* number, int16_t dtmf)
{
    return lineCommand(Action::Ring, channel, number, dtmf != 0);
}

int16_t GXSIM_OffHook(int16_t channel) { return lineCommand(Action::OffHook, channel); }
int16_t GXSIM_OnHook(int16_t channel) { return lineCommand(Action::OnHook, channel); }
int16_t GXSIM_Connect(int16_t channel) { return lineCommand(Action::Connect, channel); }
int16_t GXSIM_Disconnect(int16_t channel) { return lineCommand(Action::Disconnect, channel); }
int16_t GXSIM_Keys(int16_t channel, const char* keys) { return lineCommand(Action::Keys, channel, keys); }

int16_t GXSIM_Command(const char* text)
{
    // strnlen reads at most one past kMaxCommandLength, so the scan stops there even without a
    // NUL, and a text past the limit keeps one extra character.
    const auto command = text ? gxusb::parseCommand(std::string_view(text, strnlen(text, gxusb::kMaxCommandLength + 1)))
                              : std::nullopt;
    return command ? box().execute(*command) : kNotDone;
}

int16_t GXSIM_IsInitialized(void) { return box().initialized(); }
int16_t GXSIM_ChannelState(int16_t channel) { return box().channelState(channel); }
int16_t GXSIM_PendingMessages(void) { return box().pending(); }
int16_t GXSIM_RecordingCount(void) { return box().recordingCount(); }

int16_t GXSIM_GetRecording(int16_t index, int16_t* channel, char* path, int16_t pathSize, int16_t* finished)
{
    return box().recording(index, channel, path, pathSize, finished);
}

int16_t GXSIM_SocketPath(char* path, int16_t pathSize) { return box().socketPath(path, pathSize); }

} // extern "C"
