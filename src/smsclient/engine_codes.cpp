#include "engine_codes.h"

#include <stdsoap2.h>

namespace lumsms {
namespace {

// 2.7 numbers, for the codes 2.8 moved or added.
enum Legacy {
    kSyntaxError = 5,
    kFatalError = 11,
    kGetMethod = 14,
    kOutOfMemory = 15,
    kNull = 16,
    kMultiId = 17,
    kMissingId = 18,
    kHref = 19,
    kUdpError = 20,
    kTcpError = 21,
    kHttpError = 22,
    kSslError = 23,
    kZlibError = 24,
    kDimeError = 25,
    kDimeHref = 26,
    kDimeMismatch = 27,
    kDimeEnd = 28,
    kMimeError = 29,
    kMimeHref = 30,
    kMimeEnd = 31,
    kVersionMismatch = 32,
    kPluginError = 33,
    kDataEncodingUnknown = 34,
    kRequired = 35,
    kProhibited = 36,
    kOccurs = 37,
    kLength = 38,
    kFdExceeded = 39,
};

}  // namespace

int legacyEngineCode(int code)
{
    switch (code) {
    // Same number in both: end of input, the faults, the XML errors of old.
    case SOAP_EOF:
    case SOAP_OK:
    case SOAP_CLI_FAULT:
    case SOAP_SVR_FAULT:
    case SOAP_TAG_MISMATCH:
    case SOAP_TYPE:
    case SOAP_SYNTAX_ERROR:
    case SOAP_NO_TAG:
    case SOAP_IOB:
    case SOAP_MUSTUNDERSTAND:
    case SOAP_NAMESPACE:
    case SOAP_FATAL_ERROR:
    case SOAP_FAULT:
    case SOAP_NO_METHOD: return code;

    case SOAP_GET_METHOD:
    case SOAP_PUT_METHOD:
    case SOAP_PATCH_METHOD:
    case SOAP_DEL_METHOD:
    case SOAP_HTTP_METHOD: return kGetMethod;
    case SOAP_EOM:
    case SOAP_MOE: return kOutOfMemory;
    case SOAP_NULL: return kNull;
    case SOAP_DUPLICATE_ID: return kMultiId;
    case SOAP_MISSING_ID: return kMissingId;
    case SOAP_HREF: return kHref;
    case SOAP_UDP_ERROR: return kUdpError;
    case SOAP_TCP_ERROR: return kTcpError;
    case SOAP_HTTP_ERROR: return kHttpError;
    case SOAP_SSL_ERROR: return kSslError;
    case SOAP_ZLIB_ERROR: return kZlibError;
    case SOAP_DIME_ERROR: return kDimeError;
    case SOAP_DIME_HREF: return kDimeHref;
    case SOAP_DIME_MISMATCH: return kDimeMismatch;
    case SOAP_DIME_END: return kDimeEnd;
    case SOAP_MIME_ERROR: return kMimeError;
    case SOAP_MIME_HREF: return kMimeHref;
    case SOAP_MIME_END: return kMimeEnd;
    case SOAP_VERSIONMISMATCH: return kVersionMismatch;
    case SOAP_PLUGIN_ERROR: return kPluginError;
    case SOAP_DATAENCODINGUNKNOWN: return kDataEncodingUnknown;
    case SOAP_REQUIRED: return kRequired;
    case SOAP_PROHIBITED: return kProhibited;
    case SOAP_OCCURS: return kOccurs;
    case SOAP_LENGTH: return kLength;
    case SOAP_FD_EXCEEDED: return kFdExceeded;

    // 2.8 tells apart kinds of ill-formed input that 2.7 reported as a
    // syntax error.
    case SOAP_END_TAG:
    case SOAP_UTF_ERROR:
    case SOAP_LEVEL: return kSyntaxError;
    }
    // HTTP status codes.
    if (code >= 100 && code <= 599)
        return code;
    // What else 2.8 added has no 2.7 name; its numbers would read as other
    // errors there.
    return kFatalError;
}

}  // namespace lumsms
