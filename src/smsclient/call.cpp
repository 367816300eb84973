#include "call.h"

#include "answers.h"
#include "engine_codes.h"
#include "faults.h"
#include "settings.h"
#include "transport.h"

#include "soap_client.h"

#include <csignal>
#include <cstring>
#include <ctime>
#include <memory>
#include <pthread.h>

namespace lumsms {
namespace {

// Headers the gateway has always received; the engine's own User-Agent and
// its offer of compressed answers are not among them.
constexpr const char* kUserAgent = "gSOAP/2.7";

// The limits of a call. The per-I/O limits give up on a gateway that falls
// silent; the call's own limit on one that never stops answering, a byte at
// a time, which would hold the caller's window without end.
constexpr CallLimits kLimits{LUMSMS_CONNECT_TIMEOUT, LUMSMS_IO_TIMEOUT, LUMSMS_CALL_TIMEOUT};

int writeHeader(soap* context, const char* key, const char* value)
{
    const auto* hooks = static_cast<const CallHooks*>(context->user);
    if (key && std::strcmp(key, "Accept-Encoding") == 0)
        return SOAP_OK;
    if (key && std::strcmp(key, "User-Agent") == 0)
        value = kUserAgent;
    return hooks->engineHeaderWriter(context, key, value);
}

struct ContextRelease {
    void operator()(soap* context) const
    {
        soap_destroy(context);
        soap_end(context);
        soap_free(context);
    }
};

// Writing to a connection the gateway has closed raises SIGPIPE, which
// would end the caller's process; OpenSSL writes to the socket without the
// flag that prevents it. The signal goes to the writing thread, so blocking
// it there for the call and taking a pending one away is enough.
class BrokenPipeGuard {
public:
    BrokenPipeGuard()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    }
    ~BrokenPipeGuard()
    {
        sigset_t pending;
        sigpending(&pending);
        if (!wasPending_ && sigismember(&pending, SIGPIPE) == 1) {
            const timespec now{0, 0};
            sigtimedwait(&pipe_, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    BrokenPipeGuard(const BrokenPipeGuard&) = delete;
    BrokenPipeGuard& operator=(const BrokenPipeGuard&) = delete;

private:
    sigset_t pipe_;
    sigset_t previous_;
    bool wasPending_ = false;
};

const char* setOrNull(const std::string& text)
{
    return text.empty() ? nullptr : text.c_str();
}

bool isHttps(const std::string& endpoint)
{
    return endpoint.size() >= 6 && strncasecmp(endpoint.c_str(), "https:", 6) == 0;
}

// Certificate and host name checked against the system's trusted CAs
// (OpenSSL's default paths, which SSL_CERT_FILE and SSL_CERT_DIR can point
// elsewhere).
int prepareTls(soap* context)
{
    static const bool initialised = [] {
        soap_ssl_init();
        return true;
    }();
    (void)initialised;
    return soap_ssl_client_context(context, SOAP_SSL_DEFAULT, nullptr, nullptr, nullptr, nullptr,
                                   nullptr);
}

}  // namespace

std::int32_t engineFailure(int code)
{
    return -(100 + legacyEngineCode(code));
}

std::int32_t callService(const std::function<int(soap* context, const char* endpoint)>& perform,
                         const std::function<std::int32_t()>& take)
{
    // Read afresh for every call.
    const Settings current = settings();

    // Both outlive the context, whose release may still write. The call's
    // time starts here, before it connects.
    BrokenPipeGuard guard;
    CallHooks hooks(kLimits);
    std::unique_ptr<soap, ContextRelease> context(soap_new1(SOAP_IO_DEFAULT));
    if (!context)
        return engineFailure(SOAP_EOM);
    soap* ctx = context.get();
    if (!ctx->namespaces)
        soap_set_namespaces(ctx, namespaces);
    readAnswersStrictly(ctx);

    // Without a host in the endpoint the engine would talk over the
    // process's standard input and output.
    ctx->sendfd = -1;
    ctx->recvfd = -1;

    ctx->user = &hooks;
    hooks.engineHeaderWriter = ctx->fposthdr;
    ctx->fposthdr = writeHeader;
    hooks.transport.install(ctx);

    if (!current.proxyHost.empty()) {
        ctx->proxy_host = current.proxyHost.c_str();
        ctx->proxy_port = current.proxyPort;
        // Basic credentials go out only when both are given.
        ctx->proxy_userid = setOrNull(current.proxyUser);
        ctx->proxy_passwd = setOrNull(current.proxyPassword);
    }

    if (isHttps(current.endpoint) && prepareTls(ctx) != SOAP_OK)
        return engineFailure(ctx->error);

    int code = faultKind(ctx, perform(ctx, current.endpoint.c_str()));
    // gSOAP 2.8 reports an answer with a success status that holds neither
    // the response nor a fault by that status. What it last read tells which
    // of the two older errors it is: some other element, or no XML at all.
    if (code >= 200 && code <= 299)
        code = ctx->tag[0] ? SOAP_TAG_MISMATCH : SOAP_SYNTAX_ERROR;
    if (code != SOAP_OK)
        return engineFailure(code);
    return take();
}

}  // namespace lumsms
