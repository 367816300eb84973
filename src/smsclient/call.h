// One exchange with the gateway: a fresh engine context set up from the
// current settings, the operation, and the release of all it allocated.
#pragma once

#include <cstdint>
#include <functional>

struct soap;

namespace lumsms {

constexpr std::int32_t kMissingArgument = -200;

// Result of a call the engine failed with error code (gSOAP 2.8 numbering).
std::int32_t engineFailure(int code);

// perform runs the client call on the context and returns the engine's
// code; take turns the response, which lives in the context, into the
// call's result and runs only when perform succeeded.
std::int32_t callService(const std::function<int(soap* context, const char* endpoint)>& perform,
                         const std::function<std::int32_t()>& take);

}  // namespace lumsms
