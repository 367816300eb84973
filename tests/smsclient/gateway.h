// A stand-in SMS gateway for the tests: an HTTP server on 127.0.0.1 (an
// ephemeral port, optionally behind TLS) that records every request and
// answers each one as the test last told it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;

namespace smstest {

inline constexpr const char* kServicePath = "/LumsmsPlatform/services/BusinessService";

struct Reply {
    enum class Kind {
        Answer,  // an HTTP response with status and body
        Close,   // read the request, close without a word
        Hold,    // read the request, stay silent for `hold`, then close
        Drop,    // hang up at once, without reading the request
        Drip,    // the answer, one byte every `hold`
    };
    Kind kind = Kind::Answer;
    int status = 200;
    std::string body;
    std::chrono::milliseconds hold{0};
    // When set, the request is read a piece at a time with this pause
    // before each piece.
    std::chrono::milliseconds readPause{0};
};

struct Request {
    std::string requestLine;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    std::optional<std::string> header(std::string_view name) const;
};

class Gateway {
public:
    // With tls, connections are TLS with that server context.
    explicit Gateway(SSL_CTX* tls = nullptr);
    ~Gateway();
    Gateway(const Gateway&) = delete;
    Gateway& operator=(const Gateway&) = delete;

    std::uint16_t port() const { return port_; }
    // The service URL on this gateway; host only names it, the socket
    // listens on 127.0.0.1.
    std::string url(std::string_view host = "127.0.0.1") const;

    // Answers every following request this way.
    void setReply(Reply reply);
    std::vector<Request> requests() const;
    int connections() const;

private:
    void serve();
    void handle(int client);

    SSL_CTX* tls_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    Reply reply_;
    std::vector<Request> requests_;
    int connections_ = 0;
    std::thread thread_;
};

// A port on 127.0.0.1 that refuses connections while the object lives.
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    std::string url() const;

private:
    int socket_ = -1;
    std::uint16_t port_ = 0;
};

}  // namespace smstest
