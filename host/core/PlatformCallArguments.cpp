/*
 * Turns the text of a page's call into a JSON object, then hands out single arguments by key. Each
 * failed lookup names its key in the error, whether the key is missing, mistyped or out of range.
 */
#include "PlatformCallArguments.h"

#include <limits>

#include "MessageLimits.h"

namespace mossle {

namespace {

Error invalidArgument(const char* key) { return fail(std::string("参数“") + key + "”无效"); }

}  // namespace

Result<Json> parsePlatformCallArguments(std::string_view argsJson) {
    // The depth check reads the raw text, so overly nested input is refused before a JSON tree is
    // built.
    if (auto depth = checkJsonDepth(argsJson); !depth) return depth.takeError();
    Json args = Json::parse(argsJson, nullptr, false);
    if (args.is_discarded() || !args.is_object()) return fail("参数不是 JSON 对象");
    return args;
}

Result<int> integerArgument(const Json& args, const char* key) {
    const auto it = args.find(key);
    if (it == args.end()) return invalidArgument(key);
    // The unsigned test comes first because is_number_integer is also true for unsigned values.
    // Parsed text without a minus sign lands here: 2147483648 is refused for a 32-bit int. The
    // signed branch therefore sees negatives and checks just the lower limit; 3.0 is a float and
    // fits neither.
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(value);
    } else if (it->is_number_integer()) {
        const auto value = it->get<std::int64_t>();
        if (value >= std::numeric_limits<int>::min()) return static_cast<int>(value);
    }
    return invalidArgument(key);
}

Result<std::string> textArgument(const Json& args, const char* key) {
    const auto it = args.find(key);
    if (it == args.end() || !it->is_string()) return invalidArgument(key);
    return it->get<std::string>();
}

}  // namespace mossle
