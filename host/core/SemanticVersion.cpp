/*
 * Parses a version by cutting its text from the right: the build part after the first '+', then
 * the pre-release after the first '-', then the three core numbers. Comparison works on the parsed
 * struct, core numbers first and then the pre-release identifiers pair by pair. It relies on the
 * parser having refused leading zeros.
 */
#include "SemanticVersion.h"

#include <charconv>

namespace mossle {

namespace {

bool isDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool isIdentifier(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::optional<std::uint64_t> parseNumber(std::string_view s) {
    // "0" passes but "01" does not. Digits beyond the 64-bit range are refused by the error check
    // below instead of wrapping round.
    if (!isDigits(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc{} || end != s.data() + s.size()) return std::nullopt;  // too large
    return value;
}

// Keeps empty parts, so "1..2" gives "1", "" and "2", and an empty text gives one empty part; the
// callers refuse these. The views point into the caller's text and must not outlive it.
std::vector<std::string_view> split(std::string_view s, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = s.find(separator, start);
        parts.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

int compareNumbers(std::uint64_t a, std::uint64_t b) { return a < b ? -1 : a > b ? 1 : 0; }

int compareIdentifiers(const std::string& a, const std::string& b) {
    const bool aNumeric = isDigits(a), bNumeric = isDigits(b);
    if (aNumeric && bNumeric) {
        // Leading zeros are refused at parse time, so the longer text is the larger number.
        if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
        // With equal lengths the text order of digits is also their numeric order, so identifiers
        // too long for 64 bits still compare correctly.
        return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
    }
    if (aNumeric != bNumeric) return aNumeric ? -1 : 1;  // numeric identifiers sort first
    const int order = a.compare(b);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

}  // namespace

std::optional<SemanticVersion> parseSemanticVersion(std::string_view text) {
    SemanticVersion version;
    // The build part has to go first because it may contain dashes: in "1.0.0+a-b" the dash
    // belongs to the build and must not start a pre-release.
    if (const auto plus = text.find('+'); plus != std::string_view::npos) {
        const std::string_view build = text.substr(plus + 1);
        for (auto part : split(build, '.'))
            if (!isIdentifier(part)) return std::nullopt;
        version.build = std::string(build);
        text = text.substr(0, plus);
    }
    // Only the first dash separates; later ones stay inside identifiers, so "1.0.0-x-y" has the
    // single identifier "x-y".
    if (const auto dash = text.find('-'); dash != std::string_view::npos) {
        for (auto part : split(text.substr(dash + 1), '.')) {
            if (!isIdentifier(part)) return std::nullopt;
            // Applies to all-digit identifiers only: "01" is refused, "0a" is kept.
            if (isDigits(part) && part.size() > 1 && part[0] == '0') return std::nullopt;
            version.preRelease.emplace_back(part);
        }
        text = text.substr(0, dash);
    }
    const auto core = split(text, '.');
    if (core.size() != 3) return std::nullopt;
    const auto major = parseNumber(core[0]), minor = parseNumber(core[1]), patch = parseNumber(core[2]);
    if (!major || !minor || !patch) return std::nullopt;
    version.major = *major;
    version.minor = *minor;
    version.patch = *patch;
    return version;
}

int comparePrecedence(const SemanticVersion& a, const SemanticVersion& b) {
    if (int c = compareNumbers(a.major, b.major)) return c;
    if (int c = compareNumbers(a.minor, b.minor)) return c;
    if (int c = compareNumbers(a.patch, b.patch)) return c;
    if (a.preRelease.empty() || b.preRelease.empty()) {
        // A release is above any of its pre-releases.
        return a.preRelease.empty() == b.preRelease.empty() ? 0 : a.preRelease.empty() ? 1 : -1;
    }
    for (std::size_t i = 0; i < a.preRelease.size() && i < b.preRelease.size(); ++i)
        if (int c = compareIdentifiers(a.preRelease[i], b.preRelease[i])) return c;
    // When all shared identifiers are equal the longer list ranks higher, so 1.0.0-alpha is below
    // 1.0.0-alpha.1.
    return compareNumbers(a.preRelease.size(), b.preRelease.size());
}

}  // namespace mossle
