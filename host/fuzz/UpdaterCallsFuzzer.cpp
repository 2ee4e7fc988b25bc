// The arguments of the update page's calls to the platform services: the JSON object, and the arguments the
// calls take from it (an offer's id, a time limit, an address). An argument that is taken is the value the
// page sent, never a wrapped or rounded one.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "core/PlatformCallArguments.h"

using namespace mossle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzzing::inputText(data, size);
    const auto args = parsePlatformCallArguments(text);
    if (!args) return 0;
    FUZZ_EXPECT(args->is_object(), std::string(text));
    for (const char* key : {"rid", "timeout"}) {
        const auto value = integerArgument(*args, key);
        if (!value) continue;
        const Json& sent = (*args)[key];
        const bool same = sent.is_number_unsigned() ? sent.get<std::uint64_t>() == static_cast<std::uint64_t>(*value)
                                                    : sent.is_number_integer() && sent.get<std::int64_t>() == *value;
        FUZZ_EXPECT(same, std::string(key) + ": sent " + sent.dump() + ", taken " + std::to_string(*value));
    }
    (void)textArgument(*args, "url");
    return 0;
}
