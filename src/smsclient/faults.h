// What kind of SOAP fault the gateway answered with.
#pragma once

struct soap;

namespace lumsms {

// The engine's error code for a call that ended with code: for a fault the
// gateway sent, the kind its fault code names (SOAP_CLI_FAULT,
// SOAP_SVR_FAULT, SOAP_MUSTUNDERSTAND, SOAP_VERSIONMISMATCH or SOAP_FAULT);
// any other code as it is.
int faultKind(const soap* context, int code);

}  // namespace lumsms
