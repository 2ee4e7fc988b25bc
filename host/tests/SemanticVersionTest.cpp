// Which update is newer: semantic-version precedence, and which version texts are refused.
#include <gtest/gtest.h>

#include "core/SemanticVersion.h"

namespace mossle {
namespace {

int compare(const char* a, const char* b) {
    auto va = parseSemanticVersion(a), vb = parseSemanticVersion(b);
    EXPECT_TRUE(va && vb) << a << " / " << b;
    return comparePrecedence(*va, *vb);
}

TEST(SemanticVersion, Precedence) {
    struct Case {
        const char* a;
        const char* b;
        int order;  // sign of a compared with b
    };
    const Case cases[] = {
        {"0.1.2", "0.1.1", 1},
        {"0.1.1", "0.1.1", 0},
        {"0.1.0", "0.1.1", -1},
        {"0.10.0", "0.9.9", 1},             // numbers, not text
        {"1.0.0", "0.99.99", 1},
        {"2.0.0", "10.0.0", -1},
        {"0.2.0-beta", "0.2.0", -1},        // a pre-release is below its release
        {"0.2.0-beta", "0.1.1", 1},         // … and above the release before
        {"1.0.0-alpha", "1.0.0-alpha.1", -1},
        {"1.0.0-alpha.1", "1.0.0-alpha.beta", -1},  // numeric identifiers sort first
        {"1.0.0-alpha.beta", "1.0.0-beta", -1},
        {"1.0.0-beta.2", "1.0.0-beta.11", -1},      // numeric identifiers as numbers
        {"1.0.0-rc.1", "1.0.0", -1},
        {"1.0.0+build.7", "1.0.0", 0},      // build metadata does not count
        {"1.0.0+a", "1.0.0+b", 0},
        {"18446744073709551615.0.0", "18446744073709551614.9.9", 1},
    };
    for (const auto& c : cases) {
        const int order = compare(c.a, c.b);
        EXPECT_EQ((order > 0) - (order < 0), c.order) << c.a << " vs " << c.b;
    }
}

TEST(SemanticVersion, RefusesMalformedTexts) {
    const char* cases[] = {
        "", "1", "1.2", "1.2.3.4", "v1.2.3", "01.2.3", "1.02.3", "1.2.03", "1.2.3-", "1.2.3-01",
        "1.2.3-a..b", "1.2.3+", "1.2.3-a_b", " 1.2.3", "1.2.3 ", "1.-2.3", "a.b.c", "18446744073709551616.0.0",
    };
    for (const char* text : cases) EXPECT_FALSE(parseSemanticVersion(text)) << '"' << text << '"';
}

TEST(SemanticVersion, ReadsParts) {
    auto v = parseSemanticVersion("3.14.159-rc.2+sha.abc");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->major, 3u);
    EXPECT_EQ(v->minor, 14u);
    EXPECT_EQ(v->patch, 159u);
    EXPECT_EQ(v->preRelease, (std::vector<std::string>{"rc", "2"}));
    EXPECT_EQ(v->build, "sha.abc");
}

}  // namespace
}  // namespace mossle
