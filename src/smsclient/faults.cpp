#include "faults.h"

#include "soap_client.h"

#include <string_view>

namespace lumsms {
namespace {

constexpr std::string_view kSoap11Envelope = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr std::string_view kSoap12Envelope = "http://www.w3.org/2003/05/soap-envelope";

bool isFaultCode(int code)
{
    return code == SOAP_CLI_FAULT || code == SOAP_SVR_FAULT || code == SOAP_MUSTUNDERSTAND
        || code == SOAP_VERSIONMISMATCH || code == SOAP_FAULT;
}

// The fault code as read: a SOAP 1.1 faultcode or a SOAP 1.2 Code/Value.
// Some servers write Code/Value inside a SOAP 1.1 envelope, so each version
// falls back to the other's element.
const char* faultCodeText(const SOAP_ENV__Fault& fault, int version)
{
    const char* value = fault.SOAP_ENV__Code ? fault.SOAP_ENV__Code->SOAP_ENV__Value : nullptr;
    if (version == 2)
        return value ? value : fault.faultcode;
    return fault.faultcode ? fault.faultcode : value;
}

// The local name of a fault code in the SOAP envelope namespace, or empty
// when it lies in another namespace or none. The engine has already
// resolved the prefix the gateway used: a code in a namespace of our table
// comes with the table's prefix (the envelope's is "SOAP-ENV", whichever
// SOAP version), any other as "URI":name, one without a namespace as "":name.
std::string_view envelopeLocalName(std::string_view code)
{
    constexpr std::string_view tablePrefix = "SOAP-ENV:";
    if (code.substr(0, tablePrefix.size()) == tablePrefix)
        return code.substr(tablePrefix.size());
    if (code.empty() || code.front() != '"')
        return {};
    const std::size_t close = code.find("\":", 1);
    if (close == std::string_view::npos)
        return {};
    const std::string_view uri = code.substr(1, close - 1);
    if (uri != kSoap11Envelope && uri != kSoap12Envelope)
        return {};
    return code.substr(close + 2);
}

}  // namespace

int faultKind(const soap* context, int code)
{
    // A fault the engine raised itself (a header it must understand, an
    // envelope of an unknown version) leaves no fault behind to read.
    if (!isFaultCode(code) || !context->fault)
        return code;
    const char* text = faultCodeText(*context->fault, context->version);
    if (!text)
        return code;
    const std::string_view name = envelopeLocalName(text);
    if (name == "Client" || name == "Sender")
        return SOAP_CLI_FAULT;
    if (name == "Server" || name == "Receiver")
        return SOAP_SVR_FAULT;
    if (name == "MustUnderstand")
        return SOAP_MUSTUNDERSTAND;
    if (name == "VersionMismatch")
        return SOAP_VERSIONMISMATCH;
    return SOAP_FAULT;
}

}  // namespace lumsms
