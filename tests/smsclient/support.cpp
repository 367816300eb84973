/*
 * Supplies the shared test helpers. Library opens the shared object with dlopen and fills one
 * typed function pointer per export, and TextBuffer presets its bytes to a fill character so that
 * writes and overruns show. gbk converts text with iconv, and the remaining functions assemble
 * SOAP envelopes and faults as strings. response nests content in an operation's Response element
 * inside envelope, returning adds a Return element inside that, and answer wraps a body in a Reply
 * for a Gateway.
 */
#include "support.h"

#include <cstring>
#include <dlfcn.h>
#include <iconv.h>
#include <stdexcept>

namespace smstest {
namespace {

// Casts the dlsym result to the pointer's type and throws, naming the symbol, if it is absent.
template <typename Function> void bind(void* handle, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    if (!function)
        throw std::runtime_error(std::string("not exported: ") + name);
}

constexpr const char* kSoap11 = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr const char* kSoap12 = "http://www.w3.org/2003/05/soap-envelope";

}  // namespace

// RTLD_NOW resolves every symbol at load, and RTLD_LOCAL keeps the library's symbols out of global
// lookup; a failed open throws with dlerror's text.
Library::Library(const char* path)
    : handle_(::dlopen(path, RTLD_NOW | RTLD_LOCAL))
{
    if (!handle_)
        throw std::runtime_error(::dlerror());
    bind(handle_, "setWebService", setWebService);
    bind(handle_, "setProxy", setProxy);
    bind(handle_, "releaseAll", releaseAll);
    bind(handle_, "validateUser", validateUser);
    bind(handle_, "modifyPassword", modifyPassword);
    bind(handle_, "sendMessage", sendMessage);
    bind(handle_, "sendBatchMessage", sendBatchMessage);
    bind(handle_, "sendTimelyMessage", sendTimelyMessage);
    bind(handle_, "getUserInfo", getUserInfo);
    bind(handle_, "getReceipt", getReceipt);
    bind(handle_, "getReceivedMsg", getReceivedMsg);
    bind(handle_, "getTimelySendStatus", getTimelySendStatus);
    bind(handle_, "getBalance", getBalance);
}

// After dlclose the bound function pointers dangle, so none may be called once the Library is
// gone.
Library::~Library()
{
    ::dlclose(handle_);
}

TextBuffer::TextBuffer()
{
    std::memset(bytes, kFill, sizeof bytes);
}

std::string TextBuffer::text() const
{
    // strnlen is bounded by the whole array, guard included, so a buffer with no NUL yields all
    // its bytes without reading past it.
    return std::string(bytes, ::strnlen(bytes, sizeof bytes));
}

bool TextBuffer::untouched() const
{
    for (const char c : bytes) {
        if (c != kFill)
            return false;
    }
    return true;
}

bool TextBuffer::guardIntact() const
{
    // Checks only the kGuard bytes past LUMSMS_TEXT_BUFFER_SIZE.
    for (std::size_t i = LUMSMS_TEXT_BUFFER_SIZE; i < sizeof bytes; ++i) {
        if (bytes[i] != kFill)
            return false;
    }
    return true;
}

std::string gbk(std::string_view utf8)
{
    iconv_t cd = ::iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("no GBK converter");
    // GBK needs at most two bytes per character and UTF-8 at least one, so twice the input size
    // plus a margin always suffices.
    std::string result(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* out = result.data();
    std::size_t outLeft = result.size();
    const std::size_t rc = ::iconv(cd, &in, &inLeft, &out, &outLeft);
    ::iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1))
        throw std::runtime_error("text not in GBK");
    // outLeft is the unused tail, so this trims the result to the bytes written.
    result.resize(result.size() - outLeft);
    return result;
}

std::string envelope(std::string_view bodyContent, bool soap12)
{
    // LUMSMS_NS1_URI is pasted by literal concatenation, so it must expand to a string literal.
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"")
        + (soap12 ? kSoap12 : kSoap11) + "\" xmlns:ns1=\"" LUMSMS_NS1_URI "\">" + "<SOAP-ENV:Body>"
        + std::string(bodyContent) + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

std::string response(std::string_view operation, std::string_view content)
{
    const std::string element = "ns1:" + std::string(operation) + "Response";
    return envelope("<" + element + ">" + std::string(content) + "</" + element + ">");
}

std::string returning(std::string_view operation, std::string_view returnContent)
{
    const std::string element = "ns1:" + std::string(operation) + "Return";
    return response(operation,
                    "<" + element + ">" + std::string(returnContent) + "</" + element + ">");
}

std::string faultWithPrefix(std::string_view prefix, FaultStyle style, std::string_view code)
{
    const std::string p(prefix);
    // Soap11 writes faultcode and faultstring. Soap12 and CodeIn11 both write Code/Value with a
    // Reason, but only Soap12 gets the 1.2 envelope namespace, so CodeIn11 puts 1.2-style content
    // in a 1.1 envelope.
    const std::string fault = style == FaultStyle::Soap11
        ? "<faultcode>" + std::string(code) + "</faultcode><faultstring>refused</faultstring>"
        : "<" + p + ":Code><" + p + ":Value>" + std::string(code) + "</" + p + ":Value></" + p
            + ":Code><" + p + ":Reason><" + p + ":Text xml:lang=\"en\">refused</" + p
            + ":Text></" + p + ":Reason>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + p + ":Envelope xmlns:" + p + "=\""
        + (style == FaultStyle::Soap12 ? kSoap12 : kSoap11) + "\"><" + p + ":Body><" + p
        + ":Fault>" + fault + "</" + p + ":Fault></" + p + ":Body></" + p + ":Envelope>";
}

std::string fault(std::string_view code, bool soap12)
{
    return faultWithPrefix("SOAP-ENV", soap12 ? FaultStyle::Soap12 : FaultStyle::Soap11, code);
}

std::string requestBody(std::string_view operation, std::string_view children)
{
    const std::string element = "ns1:" + std::string(operation);
    // Always a SOAP 1.1 envelope that also declares the encoding, instance and schema namespaces,
    // followed by a CRLF, so tests can compare it byte for byte.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<SOAP-ENV:Envelope"
           " xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
           " xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\""
           " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
           " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
           " xmlns:ns1=\"" LUMSMS_NS1_URI "\">"
           "<SOAP-ENV:Body><"
        + element + ">" + std::string(children) + "</" + element
        + "></SOAP-ENV:Body></SOAP-ENV:Envelope>\r\n";
}

Reply answer(std::string body, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

}  // namespace smstest
