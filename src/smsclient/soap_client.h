// The SOAP engine linked into the library is gSOAP's C runtime (its
// archive, unlike the C++ one, can go into a shared object), and the client
// code is generated as C to match; this is how the C++ parts reach both.
#pragma once

#include <stdsoap2.h>

extern "C" {
#include "soapH.h"
}
