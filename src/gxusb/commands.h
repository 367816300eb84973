// The text commands that drive the simulated box, as gxring sends them and
// the box reads them from its socket. One command is one datagram of
// printable ASCII, words separated by single spaces:
//   ring CH [NUMBER [fsk|dtmf]]
//   offhook CH | onhook CH | connect CH | disconnect CH
//   key CH KEYS
// CH is a channel in decimal (no sign, no leading zeros), NUMBER 1 to 32
// digits, KEYS 1 to 32 of 0-9 * # A-D. Anything else is not a command.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gxusb {

inline constexpr std::size_t kMaxCommandLength = 128;
inline constexpr std::size_t kMaxDigits = 32;

enum class Action { Ring, OffHook, OnHook, Connect, Disconnect, Keys };

struct Command {
    Action action = Action::Ring;
    int channel = 0;
    std::string text;  // the caller's number of a ring (may be empty), the keys
    bool dtmf = false; // a ring's caller ID sent as DTMF instead of FSK
};

bool isNumber(std::string_view text);   // 1 to kMaxDigits digits
bool isKeyText(std::string_view text);  // 1 to kMaxDigits keys
std::optional<int> parseChannel(std::string_view text);

std::optional<Command> parseCommand(std::string_view text);
std::string formatCommand(const Command& command);

} // namespace gxusb
