#include "answers.h"

#include "soap_client.h"

#include <string>

namespace lumsms {
namespace {

// The engine calls this for each element of an answer that no part of the
// library reads: the gateway's own extras in a response, its headers.
// Strict reading would refuse them; the gateway is free to send them. So the
// element is read past here, the way the engine would skip it, except that
// its end tag must name the element it closes, which the engine's own
// skipping does not check.
int skipUnreadElement(soap* context, const char* tag)
{
    // An unknown header that the gateway says must be understood.
    if (context->mustUnderstand && !context->other)
        return SOAP_MUSTUNDERSTAND;
    if (!context->body)
        return SOAP_OK;  // <empty/>
    const std::string name(tag);
    // Its start tag was only peeked at; reading its end tag leaves it.
    ++context->level;
    while (soap_ignore_element(context) == SOAP_OK) {
    }
    if (context->error != SOAP_NO_TAG)
        return context->error;
    // Text left in the element: strict reading would refuse to pass over it,
    // so the end tag is read leniently and checked here (elements after such
    // text are passed over unchecked, as the engine always did).
    context->mode &= ~SOAP_XML_STRICT;
    const int ended = soap_element_end_in(context, nullptr);
    context->mode |= SOAP_XML_STRICT;
    if (ended != SOAP_OK)
        return ended;
    if (name != context->tag)
        return SOAP_SYNTAX_ERROR;
    // Read to its end: nothing left for the engine to skip.
    context->body = 0;
    return SOAP_OK;
}

}  // namespace

void readAnswersStrictly(soap* context)
{
    // Strict mode makes the engine check each end tag of what it reads
    // against the element it opened; without it "<ret>ab</other>" reads as
    // "ab".
    soap_set_imode(context, SOAP_XML_STRICT);
    context->fignore = skipUnreadElement;
}

}  // namespace lumsms
