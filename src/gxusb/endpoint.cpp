/*
 * Places, opens, reads and writes the Unix datagram socket through which gxring drives a running
 * box. socketPath picks a folder only this user can enter and names the socket after a hash of the
 * canonical program folder. openServer binds there after clearing only a stale socket of this
 * user, and closeServer unlinks the path only if its inode is still the one bound. receiveCommand
 * reads one datagram at a time with the sender's credentials and blanks any from another user or
 * of the wrong size, while sendCommand opens a fresh socket per command and maps the send error to
 * a SendResult.
 */
#include "endpoint.h"

#include "commands.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace gxusb {

namespace {

bool privateFolder(const std::string& path)
{
    struct stat st {};
    // lstat does not follow a symbolic link, so a link to a folder fails S_ISDIR; the folder must
    // be absolute, owned by the effective user and carry no group or other permission bits.
    return !path.empty() && path.front() == '/' && ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)
        && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// Resolving links and relative parts makes two spellings of one folder give one socket name; a
// folder that cannot be resolved is hashed as given.
std::string canonical(const std::string& folder)
{
    char resolved[PATH_MAX];
    if (::realpath(folder.c_str(), resolved))
        return resolved;
    return folder;
}

std::uint64_t fnv1a(const std::string& text)
{
    std::uint64_t hash = 14695981039346656037ull;
    // Each byte is folded in by xor then multiply, wrapping modulo 2^64, so the same folder text
    // gives the same name in every run.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

bool fillAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The path and its NUL must fit inside sun_path, which is why socketPath returns empty for a
    // path too long.
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

int datagramSocket()
{
    // Nonblocking so no send or receive waits, and close-on-exec so the descriptor does not pass
    // to programs started later.
    return ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

// A box already listening there answers a connect; a socket file left by a
// box that ended without closing refuses it.
bool liveSocket(const sockaddr_un& address)
{
    const int probe = datagramSocket();
    if (probe < 0)
        return true;  // cannot tell: leave it alone
    // Success and every error other than ECONNREFUSED count as live, so the path is removed only
    // on a clear refusal.
    const bool live = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
        || errno != ECONNREFUSED;
    ::close(probe);
    return live;
}

} // namespace

std::string socketFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && privateFolder(runtime))
        return runtime;
    const std::string fallback = "/tmp/keln-gxusb-" + std::to_string(::geteuid());
    // An existing path is accepted here; privateFolder then requires a real folder of this user
    // closed to others, so a file or a foreign folder at that path yields empty.
    if (::mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return privateFolder(fallback) ? fallback : std::string();
}

std::string socketPath(const std::string& programFolder)
{
    const std::string folder = socketFolder();
    if (folder.empty())
        return {};
    char name[40];
    // The name is "/gxusb-", 16 hex digits and ".sock", 28 characters, inside the 40-byte buffer.
    std::snprintf(name, sizeof name, "/gxusb-%016llx.sock",
                  static_cast<unsigned long long>(fnv1a(canonical(programFolder))));
    const std::string path = folder + name;
    sockaddr_un address;
    return fillAddress(path, address) ? path : std::string();
}

std::optional<Server> openServer(const std::string& path)
{
    sockaddr_un address;
    if (!fillAddress(path, address))
        return std::nullopt;

    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        // An existing path is removed only when it is a socket owned by this user on which no box
        // answers; anything else, a live box included, refuses.
        if (!S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid() || liveSocket(address))
            return std::nullopt;
        if (::unlink(path.c_str()) != 0)
            return std::nullopt;
    }

    const int fd = datagramSocket();
    if (fd < 0)
        return std::nullopt;
    const int on = 1;
    // The kernel then stamps every datagram with its sender's user.
    if (::setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0
        || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::chmod(path.c_str(), 0600) != 0 || ::lstat(path.c_str(), &st) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    // The inode read after bind lets closeServer tell this socket from one a later box bound at
    // the same path.
    return Server{fd, st.st_ino};
}

void closeServer(const Server& server, const std::string& path)
{
    if (server.fd < 0)
        return;
    ::close(server.fd);
    struct stat st {};
    // A socket that another box bound after this one's was replaced has a different inode and is
    // left in place.
    if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_ino == server.inode)
        ::unlink(path.c_str());
}

std::optional<std::string> receiveCommand(int fd)
{
    // One byte more than the longest command, so a longer datagram arrives with a length above
    // kMaxCommandLength and is blanked.
    char buffer[kMaxCommandLength + 1];
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
    iovec part{buffer, sizeof buffer};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;

    const ssize_t length = ::recvmsg(fd, &message, MSG_DONTWAIT);
    // Returns none both for an empty queue and for any other receive error, so a caller reading in
    // a loop stops on either.
    if (length < 0)
        return std::nullopt;

    bool fromThisUser = false;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS
            && c->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
            ucred sender;
            std::memcpy(&sender, CMSG_DATA(c), sizeof sender);
            // Either the effective or the real user of this process is accepted as the sender.
            fromThisUser = sender.uid == ::geteuid() || sender.uid == ::getuid();
        }
    }
    if (!fromThisUser || (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC))
        || static_cast<std::size_t>(length) > kMaxCommandLength)
        return std::string();
    return std::string(buffer, static_cast<std::size_t>(length));
}

SendResult sendCommand(const std::string& path, const std::string& text)
{
    sockaddr_un address;
    if (!fillAddress(path, address))
        return SendResult::NoBox;
    const int fd = datagramSocket();
    if (fd < 0)
        return SendResult::Failed;
    const ssize_t sent = ::sendto(fd, text.data(), text.size(), MSG_DONTWAIT,
                                  reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // errno is saved before close can change it and restored for the caller, which gxring reports
    // with strerror.
    const int error = errno;
    ::close(fd);
    if (sent == static_cast<ssize_t>(text.size()))
        return SendResult::Sent;
    errno = error;
    // ENOENT means no socket file, ECONNREFUSED a file with no box bound to it; both count as no
    // box.
    if (error == ENOENT || error == ECONNREFUSED)
        return SendResult::NoBox;
    // A full receive queue on the box's socket makes the nonblocking send fail with EAGAIN.
    if (error == EAGAIN || error == EWOULDBLOCK)
        return SendResult::Busy;
    return SendResult::Failed;
}

} // namespace gxusb
