// Version texts (from the manifest, the folder names of the install tree, the records of a switch back) and
// their order. Up to three versions, one per line. What is accepted is exactly the strict grammar of semantic
// versions (numbers that fit 64 bits), and precedence is an order: a version equals itself, two compare the
// opposite ways round, and it is transitive.
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/SemanticVersion.h"

using namespace mossle;

namespace {

// The grammar as the semantic versioning rules write it.
const std::regex& strictGrammar() {
    static const std::regex grammar(
        R"(^(0|[1-9]\d*)\.(0|[1-9]\d*)\.(0|[1-9]\d*))"
        R"((?:-((?:0|[1-9]\d*|\d*[a-zA-Z-][0-9a-zA-Z-]*)(?:\.(?:0|[1-9]\d*|\d*[a-zA-Z-][0-9a-zA-Z-]*))*))?)"
        R"((?:\+([0-9a-zA-Z-]+(?:\.[0-9a-zA-Z-]+)*))?$)");
    return grammar;
}

bool numbersFit(const std::smatch& match) {
    for (int i = 1; i <= 3; ++i) {
        const std::string n = match[i].str();
        if (n.size() > 20 || (n.size() == 20 && n > "18446744073709551615")) return false;
    }
    return true;
}

int sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<SemanticVersion> versions;
    for (const auto line : fuzzing::splitParts(fuzzing::inputText(data, size), "\n")) {
        if (versions.size() == 3) break;
        const std::string text(line);
        const auto parsed = parseSemanticVersion(text);
        // std::regex recurses per character: the grammar is compared on texts of a sensible length only.
        if (text.size() <= 200) {
            std::smatch match;
            const bool grammatical = std::regex_match(text, match, strictGrammar());
            FUZZ_EXPECT(parsed.has_value() == (grammatical && numbersFit(match)), "“" + text + "”");
        }
        if (parsed) versions.push_back(*parsed);
    }
    for (const auto& a : versions) {
        FUZZ_EXPECT(comparePrecedence(a, a) == 0, "a version is not equal to itself");
        for (const auto& b : versions) {
            FUZZ_EXPECT(sign(comparePrecedence(a, b)) == -sign(comparePrecedence(b, a)), "precedence is not antisymmetric");
            for (const auto& c : versions) {
                if (comparePrecedence(a, b) <= 0 && comparePrecedence(b, c) <= 0)
                    FUZZ_EXPECT(comparePrecedence(a, c) <= 0, "precedence is not transitive");
            }
        }
    }
    return 0;
}
