#pragma once
// What the fuzz targets share: taking an input apart, and failing loudly when a property does not hold
// (libFuzzer keeps the input that made it fail, as it does for a crash).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace mossle::fuzzing {

inline std::string_view inputText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The parts of `text` between occurrences of `separator`; always at least one part.
inline std::vector<std::string_view> splitParts(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

// Multi-part inputs separate their parts with a line holding only "%%".
inline constexpr std::string_view kPartSeparator = "\n%%\n";

[[noreturn]] inline void propertyFailed(const char* property, const char* file, int line, const std::string& detail) {
    std::fprintf(stderr, "%s:%d: property does not hold: %s\n%s\n", file, line, property, detail.c_str());
    std::abort();
}

}  // namespace mossle::fuzzing

// Checks a property of the code under test; `detail` (a std::string expression) says what was seen.
#define FUZZ_EXPECT(condition, detail)                                                           \
    do {                                                                                         \
        if (!(condition)) ::mossle::fuzzing::propertyFailed(#condition, __FILE__, __LINE__, (detail)); \
    } while (false)
