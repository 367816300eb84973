// How the engine reads the gateway's answers.
#pragma once

struct soap;

namespace lumsms {

// Makes the context refuse an answer that is not well-formed XML (an
// element closed by another element's end tag) with SOAP_SYNTAX_ERROR,
// while still reading past elements the library does not know.
void readAnswersStrictly(soap* context);

}  // namespace lumsms
