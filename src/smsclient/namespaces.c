// The namespace table of the gateway's messages, which the engine looks up
// by the name `namespaces`.
#include "BusinessService.nsmap"
#include "soapH.h"
