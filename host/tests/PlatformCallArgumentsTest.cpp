// The update page's call arguments: an object within the nesting limit, and ids and time limits taken only
// as the whole numbers the page sent (never wrapped into an int).
#include <gtest/gtest.h>

#include "core/PlatformCallArguments.h"

namespace mossle {
namespace {

TEST(PlatformCallArguments, TheArgumentsAreOneObjectWithinTheNestingLimit) {
    const std::pair<std::string, bool> cases[] = {
        {"{}", true},
        {R"({"rid":1})", true},
        {"[]", false},
        {"null", false},
        {"{", false},
        {"{\"a\":" + std::string(63, '[') + std::string(63, ']') + "}", true},
        {"{\"a\":" + std::string(64, '[') + std::string(64, ']') + "}", false},
        {std::string(5000, '[') + std::string(5000, ']'), false},
    };
    for (const auto& [text, accepted] : cases) EXPECT_EQ(parsePlatformCallArguments(text).ok(), accepted) << text.substr(0, 80);
}

TEST(PlatformCallArguments, IntegersAreTakenOnlyWhenTheyFitAnInt) {
    struct Case {
        const char* args;
        std::optional<int> taken;
    };
    const Case cases[] = {
        {R"({"rid":7})", 7},
        {R"({"rid":0})", 0},
        {R"({"rid":-3})", -3},
        {R"({"rid":2147483647})", 2147483647},
        {R"({"rid":-2147483648})", -2147483648},
        // These used to be wrapped into an int: 2^32 + 1 was taken as offer 1.
        {R"({"rid":4294967297})", std::nullopt},
        {R"({"rid":2147483648})", std::nullopt},
        {R"({"rid":-2147483649})", std::nullopt},
        {R"({"rid":18446744073709551615})", std::nullopt},
        {R"({"rid":1.0})", std::nullopt},
        {R"({"rid":"1"})", std::nullopt},
        {R"({"rid":null})", std::nullopt},
        {R"({"other":1})", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto args = parsePlatformCallArguments(c.args);
        ASSERT_TRUE(args) << c.args;
        const auto taken = integerArgument(*args, "rid");
        EXPECT_EQ(taken.ok() ? std::optional<int>(*taken) : std::nullopt, c.taken) << c.args;
        if (!taken) EXPECT_EQ(taken.error(), "参数“rid”无效");
    }
}

}  // namespace
}  // namespace mossle
