#pragma once
// The update page's calls to the platform services (update/PlatformServicesChannel.h) carry one JSON object
// of arguments. Like every message from a page it is untrusted: refused when nested too deeply or when it is
// not an object, and each argument taken only with the right type and within range.
#include <string>
#include <string_view>

#include "HostServices.h"
#include "Result.h"

namespace mossle {

Result<Json> parsePlatformCallArguments(std::string_view argsJson);

// A JSON integer that fits an int (an offer's id, a time limit in milliseconds).
Result<int> integerArgument(const Json& args, const char* key);
Result<std::string> textArgument(const Json& args, const char* key);

}  // namespace mossle
