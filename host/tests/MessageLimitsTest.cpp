// Size and depth limits on messages from pages, checked on the raw text before any parsing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/MessageLimits.h"

namespace mossle {
namespace {

std::string nested(std::size_t levels, const std::string& open = "[", const std::string& close = "]") {
    std::string text;
    for (std::size_t i = 0; i < levels; ++i) text += open;
    for (std::size_t i = 0; i < levels; ++i) text += close;
    return text;
}

TEST(MessageLimits, DepthCountsArraysAndObjectsOutsideStrings) {
    const std::pair<std::string, bool> cases[] = {
        {"{}", true},
        {nested(64), true},
        {nested(65), false},
        {nested(100000), false},
        {"{\"a\":" + nested(63) + "}", true},
        {"{\"a\":" + nested(64) + "}", false},
        // Brackets in strings are text, also after escaped quotes and backslashes.
        {"[\"" + std::string(200, '[') + "\"]", true},
        {"[\"\\\"" + std::string(200, '{') + "\"]", true},
        {"[\"\\\\\"," + nested(63) + "]", true},
        {"[\"\\\\\"," + nested(64) + "]", false},
        // Closing brackets never make room for more opening ones than the limit.
        {"]]]]" + nested(64), true},
        {"]]]]" + nested(65), false},
    };
    for (const auto& [text, accepted] : cases) {
        EXPECT_EQ(static_cast<bool>(checkJsonDepth(text)), accepted) << text.substr(0, 80);
    }
    EXPECT_EQ(checkJsonDepth(nested(65)).error(), "message nested too deeply: more than 64 levels");
}

TEST(MessageLimits, TextsWithinTheDepthLimitParse) {
    // What passes the check must be safe to hand to the parser.
    const std::string deepest = nested(kMaxMessageDepth);
    ASSERT_TRUE(checkJsonDepth(deepest));
    EXPECT_FALSE(nlohmann::json::parse(deepest, nullptr, false).is_discarded());
}

TEST(MessageLimits, SizeLimitIsOneMebibyte) {
    EXPECT_TRUE(checkMessageSize(0));
    EXPECT_TRUE(checkMessageSize(1024 * 1024));
    auto refused = checkMessageSize(1024 * 1024 + 1);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "message too large: 1048577 bytes, the limit is 1048576");
}

TEST(MessageLimits, ErrorQuotesAreShortAndWholeCharacters) {
    EXPECT_EQ(shortenedForError("pet"), "pet");
    EXPECT_EQ(shortenedForError(std::string(64, 'a')), std::string(64, 'a'));
    EXPECT_EQ(shortenedForError(std::string(200000, 'a')), std::string(64, 'a') + "… (200000 bytes)");
    // "猫" is three bytes: a cut at byte 64 would split the 22nd one.
    std::string cats;
    for (int i = 0; i < 30; ++i) cats += "猫";
    const std::string shortened = shortenedForError(cats);
    EXPECT_EQ(shortened.substr(0, 63), cats.substr(0, 63));
    EXPECT_EQ(shortened.substr(63), "… (90 bytes)");
}

}  // namespace
}  // namespace mossle
