// The connection of one call, held to the call's limits: each connect, send
// or receive wait to its own limit, and the call as a whole to one deadline.
#pragma once

#include <chrono>
#include <cstddef>

struct soap;

namespace lumsms {

struct CallLimits {
    int connectSeconds;  // to open the connection (and its TLS handshake)
    int ioSeconds;       // a send or receive that makes no progress
    int callSeconds;     // the whole call, from before it connects
};

class CallTransport {
public:
    // Starts the call's clock.
    explicit CallTransport(const CallLimits& limits);

    // Makes the context connect, send and receive through this transport;
    // the context's user pointer must lead to its CallHooks.
    void install(soap* context);

private:
    static int open(soap* context, const char* endpoint, const char* host, int port);
    static int send(soap* context, const char* data, std::size_t length);
    static std::size_t receive(soap* context, char* buffer, std::size_t size);

    enum class Readiness { Ready, TimedOut, Interrupted, Failed };
    // Waits until the socket is ready for events, a send or receive having
    // made no progress for the per-I/O limit, or the call's time is up.
    Readiness await(int socket, short events) const;

    // Milliseconds a wait may take now: limitSeconds or what is left of the
    // call, whichever is shorter; 0 once the call's time is up.
    int waitMilliseconds(int limitSeconds) const;

    CallLimits limits_;
    std::chrono::steady_clock::time_point deadline_;
    int (*engineOpen_)(soap*, const char*, const char*, int) = nullptr;
    int (*engineSend_)(soap*, const char*, std::size_t) = nullptr;
    std::size_t (*engineReceive_)(soap*, char*, std::size_t) = nullptr;
};

// What the library hangs on a call's context (its user pointer).
struct CallHooks {
    explicit CallHooks(const CallLimits& limits)
        : transport(limits)
    {
    }
    // The engine's own HTTP header writer, behind the library's filter.
    int (*engineHeaderWriter)(soap*, const char*, const char*) = nullptr;
    CallTransport transport;
};

}  // namespace lumsms
