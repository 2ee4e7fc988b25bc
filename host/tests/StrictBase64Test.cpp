// Only canonical, padded standard base64 is accepted.
#include <gtest/gtest.h>

#include "core/StrictBase64.h"

namespace mossle {
namespace {

TEST(StrictBase64, AcceptsCanonicalText) {
    const std::pair<const char*, std::string> cases[] = {
        {"", ""}, {"Zg==", "f"}, {"Zm8=", "fo"}, {"Zm9v", "foo"}, {"+/+/", "\xfb\xff\xbf"},
        {"AAAA", std::string(3, '\0')},
    };
    for (const auto& [in, out] : cases) {
        auto decoded = decodeStrictBase64(in);
        ASSERT_TRUE(decoded) << in << ": " << decoded.error();
        EXPECT_EQ(*decoded, out) << in;
    }
}

TEST(StrictBase64, RefusesAnythingElse) {
    const char* cases[] = {
        "Zg",      // padding missing
        "Zg=",     // padding short
        "Zh==",    // unused bits not zero
        "Zm9=",    // unused bits not zero
        "Zg==Zg==",// padding inside
        "Z===",    // too much padding
        "Zm9v\n",  // whitespace
        "Zm 9v",
        "Zm-_",    // the URL alphabet
        "=Zg=",
        "Zm\xc3\xa9",
    };
    for (const char* in : cases) EXPECT_FALSE(decodeStrictBase64(in)) << in;
}

}  // namespace
}  // namespace mossle
