// The local socket through which gxring drives a running box: a Unix
// datagram socket, one command per datagram, in a folder only this user can
// enter, named after the program folder so that several installs (and
// tests running side by side) each have their own.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace gxusb {

// $XDG_RUNTIME_DIR when it is a folder of this user closed to others, else
// /tmp/keln-gxusb-<uid> (created, mode 0700, when missing). Empty when
// neither is such a folder.
std::string socketFolder();

// The socket of the box that serves programFolder; empty when there is no
// safe folder or the path would be too long for a socket address.
std::string socketPath(const std::string& programFolder);

// The box's end: binds the socket (mode 0600) unless a live box already
// serves the path, replacing a stale socket of this user. Never removes
// anything that is not a socket of this user. None when it cannot.
struct Server {
    int fd = -1;
    ino_t inode = 0;  // so that close removes only the socket it made
};
std::optional<Server> openServer(const std::string& path);
void closeServer(const Server& server, const std::string& path);

// The next datagram waiting on the box's socket, without waiting; empty
// optional when none is left. A datagram from another user or one too long
// to be a command comes back as an empty text, to be ignored.
std::optional<std::string> receiveCommand(int fd);

enum class SendResult { Sent, NoBox, Busy, Failed };
SendResult sendCommand(const std::string& path, const std::string& text);

} // namespace gxusb
