#include "gateway.h"

#include <arpa/inet.h>
#include <csignal>
#include <functional>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <stdexcept>
#include <strings.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace smstest {
namespace {

// Upper bound for any single read from a client, so that a client that
// stops mid-request cannot stall the gateway.
constexpr int kReadTimeoutSeconds = 3;
// Upper bound for the size of a request the gateway accepts.
constexpr std::size_t kMaxRequest = 1 << 24;
// What a slow reader takes in at a time.
constexpr std::size_t kSlowPiece = 64 * 1024;
// A small receive buffer, so that a gateway that reads slowly holds the
// client's sending up instead of the kernel taking it all in.
constexpr int kReceiveBuffer = 64 * 1024;

// Binds to port 0 on the loopback address so the kernel picks a free port, which getsockname
// reports back through port. With listen false the socket is only bound, so it holds the port but
// connections to it are refused. Any failure closes the socket and throws.
int listeningSocket(std::uint16_t& port, bool listen)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || (listen && ::listen(fd, 8) != 0)
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("bind/listen on 127.0.0.1");
    }
    port = ntohs(address.sin_port);
    if (listen)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kReceiveBuffer, sizeof kReceiveBuffer);
    return fd;
}

// Owns one accepted socket and, given a TLS context, the SSL object on it; reads and writes go
// through TLS when it exists and straight to the socket otherwise.
class Connection {
public:
    Connection(int fd, SSL_CTX* tls)
        : fd_(fd)
    {
        // Both directions time out after kReadTimeoutSeconds, so a read or write on a stalled
        // client returns a non-positive count instead of blocking the serving thread.
        timeval timeout{kReadTimeoutSeconds, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        if (tls) {
            ssl_ = SSL_new(tls);
            SSL_set_fd(ssl_, fd_);
            if (SSL_accept(ssl_) != 1)
                failed_ = true;
        }
    }
    ~Connection()
    {
        if (ssl_) {
            // A shutdown alert is sent only after a completed handshake, and the SSL object is
            // freed before the socket it uses is closed.
            if (!failed_)
                SSL_shutdown(ssl_);
            SSL_free(ssl_);
        }
        ::close(fd_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool ok() const { return !failed_; }

    // Returns the byte count, 0 at end of stream, or a negative value on error or time-out.
    long read(char* buffer, std::size_t size)
    {
        if (ssl_)
            return SSL_read(ssl_, buffer, static_cast<int>(size));
        return ::recv(fd_, buffer, size, 0);
    }

    // False once the client is gone.
    bool write(std::string_view data)
    {
        std::size_t sent = 0;
        while (sent < data.size()) {
            // Loops because either call may send only part of the data. The plain path suppresses
            // SIGPIPE with MSG_NOSIGNAL; the TLS path relies on the signal mask set in serve.
            const long n = ssl_
                ? SSL_write(ssl_, data.data() + sent, static_cast<int>(data.size() - sent))
                : ::send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

private:
    int fd_;
    SSL* ssl_ = nullptr;
    bool failed_ = false;
};

// Leading spaces and tabs are dropped, and trailing ones along with carriage returns, so "
// text/xml \r" becomes "text/xml"; an all-blank input gives an empty string.
std::string trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

// Reads one HTTP request: request line, headers and a Content-Length body.
// Before each piece it asks pause, which may wait and says whether to go on.
std::optional<Request> readRequest(Connection& connection, const std::function<bool()>& pause)
{
    std::string data;
    std::vector<char> chunk(kSlowPiece);
    // Every read first calls pause, so a stop ends the read with -1, as if the client had failed.
    const auto read = [&]() -> long {
        if (!pause())
            return -1;
        return connection.read(chunk.data(), chunk.size());
    };
    std::size_t headerEnd;
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
        const long n = read();
        // The limit is checked before appending, so data can overshoot kMaxRequest by up to one
        // kSlowPiece before the read gives up.
        if (n <= 0 || data.size() > kMaxRequest)
            return std::nullopt;
        data.append(chunk.data(), static_cast<std::size_t>(n));
    }
    Request request;
    std::string_view head(data.data(), headerEnd);
    std::size_t lineEnd = head.find("\r\n");
    request.requestLine = std::string(head.substr(0, lineEnd));
    while (lineEnd != std::string_view::npos) {
        // Each line starts two bytes past the previous CRLF. For head "POST / HTTP/1.1\r\nHost:
        // x", the first pass gets start 17, finds no further CRLF and stores ("Host", "x"). Lines
        // without a colon are skipped.
        const std::size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        const std::string_view line = head.substr(
            start, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - start);
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos)
            request.headers.emplace_back(std::string(line.substr(0, colon)),
                                         trimmed(line.substr(colon + 1)));
    }
    const std::size_t length = std::stoul(request.header("Content-Length").value_or("0"));
    // Bytes already read past the blank line belong to the body, and a missing Content-Length
    // means 0. Reading goes on until at least length bytes are held, and any surplus is kept.
    request.body = data.substr(headerEnd + 4);
    while (request.body.size() < length) {
        const long n = read();
        if (n <= 0)
            return std::nullopt;
        request.body.append(chunk.data(), static_cast<std::size_t>(n));
    }
    return request;
}

std::string httpResponse(const Reply& reply)
{
    return "HTTP/1.1 " + std::to_string(reply.status) + " Gateway\r\n"
        + "Content-Type: text/xml; charset=utf-8\r\n" + "Content-Length: "
        + std::to_string(reply.body.size()) + "\r\n" + "Connection: close\r\n\r\n" + reply.body;
}

}  // namespace

// Names match regardless of case but must be of equal length; the first match wins and its value
// is returned as a copy.
std::optional<std::string> Request::header(std::string_view name) const
{
    for (const auto& [key, value] : headers) {
        if (key.size() == name.size() && ::strncasecmp(key.data(), name.data(), name.size()) == 0)
            return value;
    }
    return std::nullopt;
}

Gateway::Gateway(SSL_CTX* tls)
    : tls_(tls)
{
    listener_ = listeningSocket(port_, true);
    // The listener is bound before the thread starts, so port_ and url are valid as soon as the
    // constructor returns.
    thread_ = std::thread([this] { serve(); });
}

Gateway::~Gateway()
{
    {
        std::lock_guard lock(mutex_);
        // Setting the flag under the mutex and then notifying wakes a handler waiting in pause at
        // once, rather than after its full hold.
        stopping_ = true;
    }
    stopped_.notify_all();
    thread_.join();
    ::close(listener_);
}

std::string Gateway::url(std::string_view host) const
{
    return std::string(tls_ ? "https://" : "http://") + std::string(host) + ":"
        + std::to_string(port_) + kServicePath;
}

void Gateway::setReply(Reply reply)
{
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
}

std::vector<Request> Gateway::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

int Gateway::connections() const
{
    std::lock_guard lock(mutex_);
    return connections_;
}

void Gateway::serve()
{
    // A client that hangs up must not take the test process with it; the
    // signal is raised in the writing thread, so this thread ignores it.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    // poll waits at most 20 ms, so a stop is noticed within about that time once no connection is
    // being handled.
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
        }
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, 20) <= 0)
            continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0)
            handle(client);
    }
}

void Gateway::handle(int client)
{
    Connection connection(client, tls_);
    Reply reply;
    {
        std::lock_guard lock(mutex_);
        // Every accepted connection is counted, including failed handshakes and drops. The reply
        // is copied, so a setReply during this connection affects only later ones.
        ++connections_;
        reply = reply_;
    }
    // Returning destroys the Connection, which closes the socket unread; for Drop, that hang-up is
    // the reply.
    if (!connection.ok() || reply.kind == Reply::Kind::Drop)
        return;
    // Waits, unless the gateway is stopping; false when it is.
    const auto pause = [this](std::chrono::milliseconds time) {
        std::unique_lock lock(mutex_);
        // wait_for with a predicate returns the predicate's value, so this is true unless
        // stopping_ became set; a zero time checks the flag and returns at once.
        return !stopped_.wait_for(lock, time, [this] { return stopping_; });
    };
    auto request = readRequest(connection, [&] { return pause(reply.readPause); });
    if (!request)
        return;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(*request));
    }
    switch (reply.kind) {
    case Reply::Kind::Answer: connection.write(httpResponse(reply)); break;
    case Reply::Kind::Close:
    case Reply::Kind::Drop: break;
    case Reply::Kind::Hold: pause(reply.hold); break;
    case Reply::Kind::Drip: {
        const std::string whole = httpResponse(reply);
        // Each byte is preceded by a pause of hold, so 300 bytes at 100 ms take about 30 s, unless
        // the gateway stops or the client leaves first.
        for (const char& byte : whole) {
            if (!pause(reply.hold) || !connection.write(std::string_view(&byte, 1)))
                return;
        }
        break;
    }
    }
}

// The bound but non-listening socket reserves the port, so the port keeps refusing and no other
// socket can take it while the object lives.
ClosedPort::ClosedPort()
    : socket_(listeningSocket(port_, false))
{
}

ClosedPort::~ClosedPort()
{
    ::close(socket_);
}

std::string ClosedPort::url() const
{
    return "http://127.0.0.1:" + std::to_string(port_) + kServicePath;
}

}  // namespace smstest
