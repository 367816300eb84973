#include "transport.h"

#include "soap_client.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>

namespace lumsms {
namespace {

// A time-out in the engine's terms: whole seconds, or a negative number of
// microseconds; never 0, which means none.
int engineTimeout(int milliseconds)
{
    milliseconds = std::max(milliseconds, 1);
    if (milliseconds % 1000 == 0 || milliseconds > INT_MAX / 1000)
        return std::max(milliseconds / 1000, 1);
    return -milliseconds * 1000;
}

CallTransport& transportOf(soap* context)
{
    return static_cast<CallHooks*>(context->user)->transport;
}

int socketFor(SOAP_SOCKET own, SOAP_SOCKET shared)
{
    return soap_valid_socket(own) ? own : shared;
}

}  // namespace

CallTransport::CallTransport(const CallLimits& limits)
    : limits_(limits)
    , deadline_(std::chrono::steady_clock::now() + std::chrono::seconds(limits.callSeconds))
{
}

void CallTransport::install(soap* context)
{
    engineOpen_ = context->fopen;
    engineSend_ = context->fsend;
    engineReceive_ = context->frecv;
    context->fopen = open;
    context->fsend = send;
    context->frecv = receive;
    // The engine's own waits (the TLS handshake, the closing of the
    // connection) keep to the per-I/O limits.
    context->connect_timeout = limits_.connectSeconds;
    context->send_timeout = limits_.ioSeconds;
    context->recv_timeout = limits_.ioSeconds;
}

CallTransport::Readiness CallTransport::await(int socket, short events) const
{
    const int wait = waitMilliseconds(limits_.ioSeconds);
    if (wait == 0)
        return Readiness::TimedOut;
    pollfd watched{socket, events, 0};
    const int result = ::poll(&watched, 1, wait);
    if (result > 0)
        return Readiness::Ready;  // or an error, which the next read or write reports
    if (result == 0)
        return Readiness::TimedOut;
    return errno == EINTR ? Readiness::Interrupted : Readiness::Failed;
}

int CallTransport::waitMilliseconds(int limitSeconds) const
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline_ - std::chrono::steady_clock::now());
    if (left.count() <= 0)
        return 0;
    return static_cast<int>(std::min<long long>(left.count(), limitSeconds * 1000LL));
}

int CallTransport::open(soap* context, const char* endpoint, const char* host, int port)
{
    CallTransport& self = transportOf(context);
    // A connection that the call's time runs out on fails as any that
    // cannot be made in time.
    context->connect_timeout = engineTimeout(self.waitMilliseconds(self.limits_.connectSeconds));
    const int socket = self.engineOpen_(context, endpoint, host, port);
    // Reads and writes below wait in poll, never in the socket: a TLS
    // record that arrives a byte at a time must not hold SSL_read.
    if (soap_valid_socket(socket))
        ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);
    return socket;
}

// Failures and time-outs alike end in SOAP_EOF, as with the engine's own
// sending; errnum keeps the system's reason where there is one.
int CallTransport::send(soap* context, const char* data, std::size_t length)
{
    CallTransport& self = transportOf(context);
    const int socket = socketFor(context->sendsk, context->socket);
    if (!soap_valid_socket(socket))
        return self.engineSend_(context, data, length);
    context->errnum = 0;
    short events = POLLOUT;
    while (length > 0) {
        switch (self.await(socket, events)) {
        case Readiness::TimedOut: return SOAP_EOF;
        case Readiness::Failed: context->errnum = errno; return SOAP_EOF;
        case Readiness::Interrupted: continue;
        case Readiness::Ready: break;
        }
        long written;
        if (context->ssl) {
            ERR_clear_error();
            written = SSL_write(context->ssl, data,
                                static_cast<int>(std::min<std::size_t>(length, INT_MAX)));
            if (written <= 0) {
                const int error = SSL_get_error(context->ssl, static_cast<int>(written));
                if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
                    context->errnum = errno;
                    return SOAP_EOF;
                }
                // TLS may have to read before it can write again.
                events = error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT;
                continue;
            }
        } else {
            written = ::send(socket, data, length, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (written < 0) {
                if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                    continue;
                context->errnum = errno;
                return SOAP_EOF;
            }
        }
        data += written;
        length -= static_cast<std::size_t>(written);
        events = POLLOUT;
    }
    return SOAP_OK;
}

// Returns 0 at the end of the answer, on a failure and on a time-out, which
// the engine reports as the end of input.
std::size_t CallTransport::receive(soap* context, char* buffer, std::size_t size)
{
    CallTransport& self = transportOf(context);
    const int socket = socketFor(context->recvsk, context->socket);
    if (!soap_valid_socket(socket))
        return self.engineReceive_(context, buffer, size);
    context->errnum = 0;
    short events = POLLIN;
    for (;;) {
        // What TLS has already decrypted needs no waiting.
        if (!context->ssl || SSL_pending(context->ssl) == 0) {
            switch (self.await(socket, events)) {
            case Readiness::TimedOut: return 0;
            case Readiness::Failed: context->errnum = errno; return 0;
            case Readiness::Interrupted: continue;
            case Readiness::Ready: break;
            }
        }
        if (context->ssl) {
            ERR_clear_error();
            const int read = SSL_read(context->ssl, buffer,
                                      static_cast<int>(std::min<std::size_t>(size, INT_MAX)));
            if (read > 0)
                return static_cast<std::size_t>(read);
            const int error = SSL_get_error(context->ssl, read);
            if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE)
                return 0;
            // Part of a record, or TLS must write before it reads on.
            events = error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT;
            continue;
        }
        const long read = ::recv(socket, buffer, size, MSG_DONTWAIT);
        if (read >= 0)
            return static_cast<std::size_t>(read);
        if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
            context->errnum = errno;
            return 0;
        }
        events = POLLIN;
    }
}

}  // namespace lumsms
