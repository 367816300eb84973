// The thirteen functions callers bind by name. Each service function checks
// its required arguments, runs one exchange through callService and hands
// the answer back in the caller's terms.
#include "lumsms.h"

#include "call.h"
#include "settings.h"
#include "textcodec.h"

#include "soap_client.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

using lumsms::callService;
using lumsms::engineFailure;
using lumsms::kMissingArgument;
using lumsms::settings;

namespace {

// Given as the action argument of every operation call below.
constexpr const char* kNoAction = "";

// An 8-bit text argument as it goes into the XML: each byte the ISO 8859-1
// character of that code, in UTF-8. NULL stays NULL (no element).
class Text8 {
public:
    // Conversion happens once, here, so get() can be called again and again. The pointer it
    // returns lives in utf8_, so the Text8 must outlive the exchange that uses it.
    explicit Text8(const char* text)
        : present_(text != nullptr)
        , utf8_(text ? lumsms::latin1ToUtf8(text) : std::string())
    {
    }
    // Returns non-const char* because the generated calls take char*. A NULL argument gives
    // nullptr even though utf8_ was built empty.
    char* get() { return present_ ? utf8_.data() : nullptr; }

private:
    bool present_;
    std::string utf8_;
};

// True only when no pointer in the list is NULL.
bool present(std::initializer_list<const void*> arguments)
{
    return std::none_of(arguments.begin(), arguments.end(),
                        [](const void* argument) { return argument == nullptr; });
}

// The C library's decimal text-to-long conversion on a 32-bit long:
// out-of-range values stop at the limits.
std::int32_t decimalValue(const char* text)
{
    // strtoll skips leading spaces, reads a sign and digits, and stops at the first other
    // character; text without digits gives 0. For example "5000000000" clamps to 2147483647.
    const long long value = std::strtoll(text, nullptr, 10);
    return static_cast<std::int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// The one failure of our own around the engine: iconv has no GBK. It is
// reported as the engine's lack of resources, the nearest thing callers know.
std::int32_t conversionFailure()
{
    return engineFailure(SOAP_EOM);
}

// Copies text and its NUL into the caller's buffer, cutting it where the
// next character would not fit.
void deliver(char* buffer, std::string_view text, bool doubleByteText)
{
    // One byte stays free for the NUL, so at most 2047 bytes of text are copied.
    const std::size_t room = LUMSMS_TEXT_BUFFER_SIZE - 1;
    // GBK text is cut before a double-byte character that would cross the limit; other text is cut
    // at the byte.
    const std::size_t length
        = doubleByteText ? lumsms::gbkPrefixLength(text, room) : std::min(text.size(), room);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

// A response without its return element counts as an empty text.
std::int32_t deliverWide(const wchar_t* text, char* buffer)
{
    // A failed conversion returns before deliver runs, so the caller's buffer is left untouched.
    const auto ansi = lumsms::wideToAnsi(text ? text : L"");
    if (!ansi)
        return conversionFailure();
    deliver(buffer, *ansi, true);
    return 0;
}

// Every exported service body runs inside this, so no C++ exception leaves the extern "C"
// functions; any exception ends as the engine's out-of-memory failure.
template <typename Body> std::int32_t guarded(Body body)
{
    try {
        return body();
    } catch (...) {
        // Only allocations throw here.
        return engineFailure(SOAP_EOM);
    }
}

// Runs send with the message text converted from the ANSI code page, the
// one argument whose national characters reach the gateway.
template <typename Send> std::int32_t withMessageText(const char* msgText, Send send)
{
    // ansiToUtf8 fails only when the converter cannot open. Bytes GBK does not define still give
    // text, with '?' in their place.
    auto utf8 = lumsms::ansiToUtf8(msgText);
    if (!utf8)
        return conversionFailure();
    // utf8 outlives send, so the pointer stays valid for the whole exchange.
    return send(utf8->data());
}

// Parses the text between the first <remainFee> and the first </remainFee> after it;
// "<remainFee>350</remainFee>" gives 350. If either tag is missing the result is -1, and
// non-numeric content gives 0.
std::int32_t balanceOf(const wchar_t* answer)
{
    const auto text = lumsms::wideToAnsi(answer ? answer : L"");
    if (!text)
        return conversionFailure();
    constexpr std::string_view open = "<remainFee>";
    constexpr std::string_view close = "</remainFee>";
    const std::size_t start = text->find(open);
    if (start == std::string::npos)
        return -1;
    const std::string rest = text->substr(start + open.size());
    const std::size_t end = rest.find(close);
    if (end == std::string::npos)
        return -1;
    return decimalValue(rest.substr(0, end).c_str());
}

// One exchange with a fresh response of type Response: perform sends the
// request and reads the answer into it, take turns it into the result.
template <typename Response, typename Perform, typename Take>
std::int32_t exchange(Perform perform, Take take)
{
    // Value-initialized, so the response starts zeroed, and it lives in this frame so both lambdas
    // share the same object.
    Response response{};
    // perform is adapted to the (context, endpoint) form callService expects, with this call's
    // response bound in.
    return callService(
        [&](soap* ctx, const char* endpoint) { return perform(ctx, endpoint, &response); },
        [&] { return take(response); });
}

// sendMessage and sendBatchMessage differ only in the operation.
template <typename Response>
using SendCall = int (*)(soap*, const char*, const char*, char*, char*, char*, char*, Response*);

// returned points to the int member that holds the gateway's result, so one template serves both
// response types; sendMessage passes &ns1__sendMessageResponse::ns1__sendMessageReturn.
template <typename Response>
std::int32_t sendToMobiles(SendCall<Response> call, int Response::*returned, const char* account,
                           const char* password, const char* destmobile, const char* msgText)
{
    // The NULL check comes before any conversion, so a missing argument converts nothing and sends
    // nothing.
    if (!present({account, password, destmobile, msgText}))
        return kMissingArgument;
    // Declared outside the lambdas so their buffers live until the exchange ends.
    Text8 acc(account), pass(password), mobiles(destmobile);
    return withMessageText(msgText, [&](char* text) {
        return exchange<Response>(
            [&](soap* ctx, const char* endpoint, Response* response) {
                return call(ctx, endpoint, kNoAction, acc.get(), pass.get(), mobiles.get(), text,
                            response);
            },
            [&](const Response& response) { return response.*returned; });
    });
}

// getUserInfo and getBalance ask the same; take reads the answer text.
template <typename Take>
std::int32_t askUserInfo(const char* account, const char* password, Take take)
{
    // Does no NULL check of its own; getUserInfo and getBalance check account and password before
    // calling.
    Text8 acc(account), pass(password);
    return exchange<ns1__getUserInfoResponse>(
        [&](soap* ctx, const char* endpoint, ns1__getUserInfoResponse* response) {
            return soap_call_ns1__getUserInfo(ctx, endpoint, kNoAction, acc.get(), pass.get(),
                                              response);
        },
        [&](const ns1__getUserInfoResponse& response) {
            // take gets the wide return text, which may be NULL; both takers turn NULL into an
            // empty text.
            return take(response.ns1__getUserInfoReturn);
        });
}

}  // namespace

extern "C" {

// A NULL url leaves the endpoint as it was and still returns 0.
int32_t setWebService(const char* url)
{
    return guarded([&] {
        if (url)
            settings().endpoint = url;
        return 0;
    });
}

int32_t setProxy(const char* host, int32_t port, const char* user, const char* password)
{
    return guarded([&] {
        lumsms::Settings& current = settings();
        // An empty or NULL host clears only the host, leaving the stored port, user and password
        // as they were; the port is stored only together with a host.
        if (host && *host) {
            current.proxyHost = host;
            current.proxyPort = port;
        } else {
            current.proxyHost.clear();
        }
        // A NULL user or password keeps the previous value; only releaseAll empties them.
        if (user)
            current.proxyUser = user;
        if (password)
            current.proxyPassword = password;
        return 0;
    });
}

int32_t releaseAll(void)
{
    // Resets to a default-constructed Settings, whose endpoint is empty rather than the build
    // default that settings() starts with.
    settings() = lumsms::Settings{};
    return 0;
}

int32_t validateUser(const char* account, const char* password)
{
    // Checked before guarded runs, so a missing argument returns kMissingArgument at once.
    if (!present({account, password}))
        return kMissingArgument;
    return guarded([&] {
        Text8 acc(account), pass(password);
        return exchange<ns1__validateUserResponse>(
            [&](soap* ctx, const char* endpoint, ns1__validateUserResponse* response) {
                return soap_call_ns1__validateUser(ctx, endpoint, kNoAction, acc.get(), pass.get(),
                                                   response);
            },
            [](const ns1__validateUserResponse& response) {
                // The gateway's own int result goes back to the caller unchanged.
                return response.ns1__validateUserReturn;
            });
    });
}

int32_t modifyPassword(const char* account, const char* oldPassword, const char* newPassword)
{
    if (!present({account, oldPassword, newPassword}))
        return kMissingArgument;
    return guarded([&] {
        Text8 acc(account), oldPass(oldPassword), newPass(newPassword);
        return exchange<ns1__modifyPasswordResponse>(
            [&](soap* ctx, const char* endpoint, ns1__modifyPasswordResponse* response) {
                return soap_call_ns1__modifyPassword(ctx, endpoint, kNoAction, acc.get(),
                                                     oldPass.get(), newPass.get(), response);
            },
            [](const ns1__modifyPasswordResponse& response) {
                return response.ns1__modifyPasswordReturn;
            });
    });
}

int32_t sendMessage(const char* account, const char* password, const char* destmobile,
                    const char* msgText)
{
    return guarded([&] {
        return sendToMobiles<ns1__sendMessageResponse>(
            soap_call_ns1__sendMessage, &ns1__sendMessageResponse::ns1__sendMessageReturn, account,
            password, destmobile, msgText);
    });
}

int32_t sendBatchMessage(const char* account, const char* password, const char* destmobile,
                         const char* msgText)
{
    return guarded([&] {
        return sendToMobiles<ns1__sendBatchMessageResponse>(
            soap_call_ns1__sendBatchMessage,
            &ns1__sendBatchMessageResponse::ns1__sendBatchMessageReturn, account, password,
            destmobile, msgText);
    });
}

int32_t sendTimelyMessage(const char* account, const char* password, const char* sendDateTime,
                          const char* destmobile, const char* msgText)
{
    if (!present({account, password, sendDateTime, destmobile, msgText}))
        return kMissingArgument;
    return guarded([&] {
        // sendDateTime goes through as Latin-1 bytes; only msgText is read as GBK.
        Text8 acc(account), pass(password), when(sendDateTime), mobiles(destmobile);
        return withMessageText(msgText, [&](char* text) {
            return exchange<ns1__sendTimelyMessageResponse>(
                [&](soap* ctx, const char* endpoint, ns1__sendTimelyMessageResponse* response) {
                    return soap_call_ns1__sendTimelyMessage(ctx, endpoint, kNoAction, acc.get(),
                                                            pass.get(), when.get(), mobiles.get(),
                                                            text, response);
                },
                [](const ns1__sendTimelyMessageResponse& response) {
                    return response.ns1__sendTimelyMessageReturn;
                });
        });
    });
}

// A NULL *out is as unusable as a NULL out: there is no buffer to write to.
int32_t getUserInfo(const char* account, const char* password, char** out)
{
    if (!present({account, password, out}) || !*out)
        return kMissingArgument;
    return guarded([&] {
        // deliverWide writes into the caller's buffer only after a successful conversion.
        return askUserInfo(account, password,
                           [&](const wchar_t* text) { return deliverWide(text, *out); });
    });
}

int32_t getReceipt(const char* account, const char* password, const char* taskId, char** out)
{
    // taskId must be present but travels as a number: decimalValue turns "123abc" into 123 and
    // "abc" into 0.
    if (!present({account, password, taskId, out}) || !*out)
        return kMissingArgument;
    return guarded([&] {
        Text8 acc(account), pass(password);
        return exchange<ns1__getReceiptResponse>(
            [&](soap* ctx, const char* endpoint, ns1__getReceiptResponse* response) {
                return soap_call_ns1__getReceipt(ctx, endpoint, kNoAction, acc.get(), pass.get(),
                                                 decimalValue(taskId), response);
            },
            [&](const ns1__getReceiptResponse& response) {
                return deliverWide(response.ns1__getReceiptReturn, *out);
            });
    });
}

int32_t getReceivedMsg(const char* account, const char* password, int32_t param, char** out)
{
    if (!present({account, password, out}) || !*out)
        return kMissingArgument;
    return guarded([&] {
        Text8 acc(account), pass(password);
        return exchange<ns1__getReceivedMsgResponse>(
            [&](soap* ctx, const char* endpoint, ns1__getReceivedMsgResponse* response) {
                return soap_call_ns1__getReceivedMsg(ctx, endpoint, kNoAction, acc.get(),
                                                     pass.get(), param, response);
            },
            [&](const ns1__getReceivedMsgResponse& response) {
                // This return is 8-bit text, copied as is without wide conversion and cut at the
                // byte rather than at a GBK character; NULL becomes empty.
                const char* text = response.ns1__getReceivedMsgReturn;
                deliver(*out, text ? text : "", false);
                return 0;
            });
    });
}

int32_t getTimelySendStatus(const char* account, const char* password, const char* datetime_from,
                            const char* datetime_to, char** out)
{
    // Only account, password and out are required; a NULL datetime_from or datetime_to travels as
    // an absent element.
    if (!present({account, password, out}) || !*out)
        return kMissingArgument;
    return guarded([&] {
        Text8 acc(account), pass(password), from(datetime_from), to(datetime_to);
        return exchange<ns1__getTimelySendStatusResponse>(
            [&](soap* ctx, const char* endpoint, ns1__getTimelySendStatusResponse* response) {
                return soap_call_ns1__getTimelySendStatus(ctx, endpoint, kNoAction, acc.get(),
                                                          pass.get(), from.get(), to.get(),
                                                          response);
            },
            [&](const ns1__getTimelySendStatusResponse& response) {
                return deliverWide(response.ns1__getTimelySendStatusReturn, *out);
            });
    });
}

int32_t getBalance(const char* account, const char* password)
{
    if (!present({account, password}))
        return kMissingArgument;
    // balanceOf acts as take, so its -1 for a missing remainFee is the caller's result.
    return guarded([&] { return askUserInfo(account, password, balanceOf); });
}

}  // extern "C"
