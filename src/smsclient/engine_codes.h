// The error numbers callers of the library know are those of the gSOAP 2.7
// engine the interface was first built on; gSOAP 2.8 renumbered many of them.
#pragma once

namespace lumsms {

// The 2.7 number of a gSOAP 2.8 error code. HTTP status codes, which the
// engine reports as they are, pass through unchanged.
int legacyEngineCode(int code);

}  // namespace lumsms
