// gxring: drives the running caller-ID box of a program folder, as a
// telephone line would. "gxring 0 13800138000" rings channel 0 with that
// caller's number.
#include "commands.h"
#include "endpoint.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Exit codes: 0 sent, 1 a usage problem, 2 no box or no private folder, 3 the command did not go.
enum Exit { kSent = 0, kUsage = 1, kNoBox = 2, kNotSent = 3 };

const char* const kUsageText =
    "Usage: gxring [--home FOLDER] [--dtmf] CHANNEL [NUMBER]\n"
    "       gxring [--home FOLDER] ring CHANNEL [NUMBER] [--dtmf]\n"
    "       gxring [--home FOLDER] offhook|onhook|connect|disconnect CHANNEL\n"
    "       gxring [--home FOLDER] key CHANNEL KEYS\n"
    "\n"
    "Drives the caller-ID box of a running Keln. A ring queues the ringing and\n"
    "then the caller's number (1 to 32 digits) as an FSK caller ID, or as a DTMF\n"
    "one with --dtmf; without a number the line only rings. KEYS are 1 to 32 of\n"
    "0-9 * # A-D, pressed during a call. The box is the one of the program folder\n"
    "FOLDER, else of $KELN_HOME, else of the folder gxring is in.\n";

// With a problem prints one line naming it, without one the full usage text; both go to stderr and
// return kUsage.
int usage(const char* problem)
{
    if (problem)
        std::fprintf(stderr, "gxring: %s (see gxring --help)\n", problem);
    else
        std::fputs(kUsageText, stderr);
    return kUsage;
}

std::string ownFolder()
{
    char path[4096];
    // readlink does not NUL-terminate, so the length bounds the string; the result is everything
    // before the last slash, or "." when the link cannot be read.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    const std::string file(path, static_cast<std::size_t>(length));
    return file.substr(0, file.rfind('/'));
}

// "gxring 0 13800138000" is short for "gxring ring 0 13800138000".
bool isChannelWord(const std::string& word)
{
    // Only the first character is tested, so "0x" counts as a channel here and then fails in
    // parseCommand.
    return word.front() >= '0' && word.front() <= '9';
}

} // namespace

int main(int argc, char** argv)
{
    std::string home;
    bool dtmf = false;
    std::vector<std::string> words;
    // Options may come anywhere among the words, which is how "ring CHANNEL NUMBER --dtmf" works:
    // --dtmf is taken here, not as a word.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::fputs(kUsageText, stdout);
            return kSent;
        } else if (argument == "--dtmf") {
            dtmf = true;
        } else if (argument == "--home") {
            if (++i == argc)
                return usage("--home needs a folder");
            home = argv[i];
        } else if (argument.rfind("--home=", 0) == 0) {
            // "--home=" with nothing after it leaves home empty, so KELN_HOME or the executable's
            // folder is used.
            home = argument.substr(7);
        } else if (argument.rfind("--", 0) == 0) {
            return usage(("unknown option " + argument).c_str());
        } else {
            words.push_back(argument);
        }
    }
    if (words.empty())
        return usage(nullptr);
    // Example: "gxring 0 13800138000" becomes the words ring, 0, 13800138000.
    if (isChannelWord(words.front()))
        words.insert(words.begin(), "ring");

    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    auto command = gxusb::parseCommand(text);
    if (!command)
        return usage(("not a command the box knows: " + text).c_str());
    if (dtmf) {
        // Matches formatCommand, which writes " dtmf" only for a ring with a number.
        if (command->action != gxusb::Action::Ring || command->text.empty())
            return usage("--dtmf goes with a ring that has a number");
        command->dtmf = true;
    }

    if (home.empty()) {
        const char* env = std::getenv("KELN_HOME");
        // An empty KELN_HOME counts as unset.
        home = env && *env ? env : ownFolder();
    }
    const std::string path = gxusb::socketPath(home);
    if (path.empty()) {
        std::fprintf(stderr, "gxring: no private folder for the box's socket\n");
        return kNoBox;
    }
    // The text sent is rebuilt from the parsed command, so "ring 0 123 fsk" goes as "ring 0 123".
    switch (gxusb::sendCommand(path, gxusb::formatCommand(*command))) {
    case gxusb::SendResult::Sent:
        return kSent;
    case gxusb::SendResult::NoBox:
        std::fprintf(stderr, "gxring: no caller-ID box is running for %s\n", home.c_str());
        return kNoBox;
    case gxusb::SendResult::Busy:
        std::fprintf(stderr, "gxring: the box is not taking commands now; try again\n");
        return kNotSent;
    case gxusb::SendResult::Failed:
        break;
    }
    // errno here is the send error that sendCommand restored, or the error from creating its
    // socket.
    std::fprintf(stderr, "gxring: the command could not be sent: %s\n", std::strerror(errno));
    return kNotSent;
}
