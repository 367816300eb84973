// What the tests of the SMS library share: the library bound the way the
// main program binds it, GBK text, and the SOAP messages of the gateway.
#pragma once

#include "gateway.h"
#include "smsclient/lumsms.h"

#include <string>
#include <string_view>

namespace smstest {

// The library loaded with dlopen by path and its functions bound by name.
class Library {
public:
    explicit Library(const char* path);
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    void* handle() const { return handle_; }

    decltype(&::setWebService) setWebService = nullptr;
    decltype(&::setProxy) setProxy = nullptr;
    decltype(&::releaseAll) releaseAll = nullptr;
    decltype(&::validateUser) validateUser = nullptr;
    decltype(&::modifyPassword) modifyPassword = nullptr;
    decltype(&::sendMessage) sendMessage = nullptr;
    decltype(&::sendBatchMessage) sendBatchMessage = nullptr;
    decltype(&::sendTimelyMessage) sendTimelyMessage = nullptr;
    decltype(&::getUserInfo) getUserInfo = nullptr;
    decltype(&::getReceipt) getReceipt = nullptr;
    decltype(&::getReceivedMsg) getReceivedMsg = nullptr;
    decltype(&::getTimelySendStatus) getTimelySendStatus = nullptr;
    decltype(&::getBalance) getBalance = nullptr;

private:
    void* handle_ = nullptr;
};

// The caller's text buffer, with a guard zone behind the size the library
// may use, to see that nothing is written past it.
struct TextBuffer {
    static constexpr std::size_t kGuard = 64;
    static constexpr char kFill = 'Z';
    char bytes[LUMSMS_TEXT_BUFFER_SIZE + kGuard];
    char* start = bytes;

    TextBuffer();
    char** out() { return &start; }
    std::string text() const;  // up to the first NUL
    bool untouched() const;    // still all fill
    bool guardIntact() const;
};

// UTF-8 to GBK, the callers' code page.
std::string gbk(std::string_view utf8);

std::string envelope(std::string_view bodyContent, bool soap12 = false);
// <ns1:{operation}Response> holding content.
std::string response(std::string_view operation, std::string_view content);
// A response whose return child holds returnContent.
std::string returning(std::string_view operation, std::string_view returnContent);
std::string fault(std::string_view code, bool soap12 = false);

// How a gateway writes a fault: the SOAP 1.1 faultcode in a 1.1 envelope,
// the SOAP 1.2 Code/Value in a 1.2 envelope, or Code/Value inside a 1.1
// envelope, as some servers do.
enum class FaultStyle { Soap11, Soap12, CodeIn11 };
// A fault whose envelope namespace is bound to prefix; code is the text of
// faultcode or Code/Value, and its prefix is the caller's to choose.
std::string faultWithPrefix(std::string_view prefix, FaultStyle style, std::string_view code);
// The exact body the library sends for operation with these children.
std::string requestBody(std::string_view operation, std::string_view children);

Reply answer(std::string body, int status = 200);

}  // namespace smstest
