/* Serializer of the request texts (xsd__string in gateway_service.h.in).
   The text arrives as UTF-8; "&", "<", ">", carriage return and line feed
   are written as references, everything else as it is. A NULL text writes
   no element at all. */
#include "soapH.h"

#include <string.h>

void soap_default_xsd__string(struct soap* soap, char** a)
{
    (void)soap;
    *a = NULL;
}

void soap_serialize_xsd__string(struct soap* soap, char* const* a)
{
    (void)soap;
    (void)a;
#ifndef WITH_NOIDREF
    (void)soap_reference(soap, *a, SOAP_TYPE_xsd__string);
#endif
}

static const char* reference(char c)
{
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '\r': return "&#xD;";
    case '\n': return "&#xA;";
    default: return NULL;
    }
}

int soap_out_xsd__string(struct soap* soap, const char* tag, int id, char* const* a,
                         const char* type)
{
    if (!*a)
        return soap_element_null(soap, tag, id, type);
    if (soap_element_begin_out(soap, tag, id, type))
        return soap->error;
    const char* run = *a;
    for (const char* s = *a; *s; ++s) {
        const char* ref = reference(*s);
        if (!ref)
            continue;
        if (soap_send_raw(soap, run, (size_t)(s - run)) || soap_send_raw(soap, ref, strlen(ref)))
            return soap->error;
        run = s + 1;
    }
    if (soap_send(soap, run))
        return soap->error;
    return soap_element_end_out(soap, tag);
}

char** soap_in_xsd__string(struct soap* soap, const char* tag, char** a, const char* type)
{
    return soap_instring(soap, tag, a, type, SOAP_TYPE_xsd__string, 1, 0, -1, NULL);
}
