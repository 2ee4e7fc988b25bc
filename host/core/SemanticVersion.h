#pragma once
// Semantic versions (major.minor.patch, optional "-pre.release" and "+build") and their precedence:
// numbers compare as numbers, a pre-release sorts below its release, build metadata is ignored.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mossle {

struct SemanticVersion {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<std::string> preRelease;  // dot-separated identifiers after "-"
    std::string build;                    // after "+", no effect on precedence
};

// Strict form: no leading zeros in numbers or numeric pre-release identifiers, no empty identifiers,
// only [0-9A-Za-z-] inside identifiers.
std::optional<SemanticVersion> parseSemanticVersion(std::string_view text);

// Negative, zero or positive as a has lower, equal or higher precedence than b.
int comparePrecedence(const SemanticVersion& a, const SemanticVersion& b);

}  // namespace mossle
