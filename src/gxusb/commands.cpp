/*
 * Parses and formats the one-line text commands that gxring sends and the box reads. parseCommand
 * splits the text into words, maps the first word to an Action through the kActions table, reads
 * the channel with parseChannel and then checks the remaining words by action. formatCommand walks
 * the same table the other way to rebuild the text. isNumber, isKeyText and parseChannel share
 * boundedOf, which refuses empty text, text over a length limit and any character the given test
 * rejects.
 */
#include "commands.h"

#include <algorithm>
#include <array>
#include <vector>

namespace gxusb {

namespace {

// Three digits keep a channel at 999 or less, so the running sum in parseChannel stays far inside
// int.
constexpr std::size_t kMaxChannelDigits = 3;

// Pairs each Action with its command word: parseCommand searches by word and formatCommand by
// action, so both directions read one table.
struct ActionName {
    Action action;
    std::string_view name;
};

constexpr std::array<ActionName, 6> kActions{{
    {Action::Ring, "ring"},
    {Action::OffHook, "offhook"},
    {Action::OnHook, "onhook"},
    {Action::Connect, "connect"},
    {Action::Disconnect, "disconnect"},
    {Action::Keys, "key"},
}};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isKey(char c)
{
    // Only the capitals A to D are keys; lower-case a to d are refused.
    return isDigit(c) || c == '*' || c == '#' || (c >= 'A' && c <= 'D');
}

bool boundedOf(std::string_view text, std::size_t maxLength, bool (*accept)(char))
{
    // An empty text fails here even though all_of alone would pass it.
    return !text.empty() && text.size() <= maxLength && std::all_of(text.begin(), text.end(), accept);
}

// Splits at single spaces; an empty word (two spaces, a leading or trailing
// space) makes the whole text unreadable.
std::optional<std::vector<std::string_view>> words(std::string_view text)
{
    std::vector<std::string_view> result;
    while (true) {
        const std::size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        if (word.empty())
            return std::nullopt;
        result.push_back(word);
        // Example: "ring 0 5" gives ring, 0, 5; for the last word find returns npos, substr takes
        // the rest and the loop ends.
        if (space == std::string_view::npos)
            return result;
        text.remove_prefix(space + 1);
    }
}

} // namespace

bool isNumber(std::string_view text) { return boundedOf(text, kMaxDigits, isDigit); }

bool isKeyText(std::string_view text) { return boundedOf(text, kMaxDigits, isKey); }

std::optional<int> parseChannel(std::string_view text)
{
    // Leading zeros are refused except for "0" itself, so "07" fails while "0" and "70" read as 0
    // and 70.
    if (!boundedOf(text, kMaxChannelDigits, isDigit) || (text.size() > 1 && text.front() == '0'))
        return std::nullopt;
    int channel = 0;
    for (char c : text)
        channel = channel * 10 + (c - '0');
    return channel;
}

std::optional<Command> parseCommand(std::string_view text)
{
    if (text.size() > kMaxCommandLength)
        return std::nullopt;
    const auto parts = words(text);
    // At least an action word and a channel word are needed.
    if (!parts || parts->size() < 2)
        return std::nullopt;
    const auto& w = *parts;

    const auto named = std::find_if(kActions.begin(), kActions.end(),
                                     [&](const ActionName& a) { return a.name == w[0]; });
    // The channel is parsed even when the action word is unknown; either failure refuses the
    // command.
    const auto channel = parseChannel(w[1]);
    if (named == kActions.end() || !channel)
        return std::nullopt;

    Command command;
    command.action = named->action;
    command.channel = *channel;
    switch (command.action) {
    case Action::Ring:
        // A ring takes 2 to 4 words: "ring 3" rings without a number, "ring 3 123" adds an FSK
        // number, "ring 3 123 dtmf" a DTMF one; "ring 3 fsk" fails because the third word must be
        // a number.
        if (w.size() > 4 || (w.size() >= 3 && !isNumber(w[2])))
            return std::nullopt;
        if (w.size() == 4) {
            if (w[3] != "fsk" && w[3] != "dtmf")
                return std::nullopt;
            // dtmf stays false for "fsk" or for a missing fourth word.
            command.dtmf = w[3] == "dtmf";
        }
        if (w.size() >= 3)
            command.text = std::string(w[2]);
        return command;
    case Action::Keys:
        if (w.size() != 3 || !isKeyText(w[2]))
            return std::nullopt;
        command.text = std::string(w[2]);
        return command;
    default:
        // The other four actions take only the channel.
        if (w.size() != 2)
            return std::nullopt;
        return command;
    }
}

std::string formatCommand(const Command& command)
{
    const auto named = std::find_if(kActions.begin(), kActions.end(),
                                    [&](const ActionName& a) { return a.action == command.action; });
    std::string text = std::string(named->name) + ' ' + std::to_string(command.channel);
    if (!command.text.empty())
        text += ' ' + command.text;
    // " dtmf" is written only for a ring that carries a number, since parseCommand accepts the
    // mode word only after one; "fsk" is never written because it is the default.
    if (command.action == Action::Ring && !command.text.empty() && command.dtmf)
        text += " dtmf";
    return text;
}

} // namespace gxusb
