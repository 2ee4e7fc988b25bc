// A page's message on its way to a command or another window: refused before anything runs when it is too
// large, nested too deeply or not JSON, and answered as an envelope either way.
#include <gtest/gtest.h>

#include "FakeHostServices.h"
#include "core/MessageLimits.h"
#include "core/PageMessages.h"

namespace mossle {
namespace {

using testing::FakeHostServices;

TEST(PageMessages, RefusedMessagesRunNothing) {
    struct Case {
        const char* name;
        std::string command;
        std::string args;
        std::string answer;  // the envelope; empty: a command's own answer, checked below
    };
    const std::string deep = std::string(65, '[') + std::string(65, ']');
    const Case cases[] = {
        {"not JSON", "set_dragging", "{\"active\":", R"({"ok":false,"error":"invalid args for command `set_dragging`: not valid JSON"})"},
        {"nested too deeply", "set_dragging", deep, R"({"ok":false,"error":"message nested too deeply: more than 64 levels"})"},
        {"too large", "set_dragging", "[" + std::string(kMaxMessageBytes, ' ') + "]",
         R"({"ok":false,"error":"message too large: 1048590 bytes, the limit is 1048576"})"},
        {"accepted", "set_dragging", R"({"active":true})", R"({"ok":true,"value":null})"},
    };
    for (const auto& c : cases) {
        FakeHostServices services;
        SharedRuntimeState shared;
        CommandTable commands(services, shared);
        int accepted = 0;
        EXPECT_EQ(answerCommand(commands, c.command, c.args, [&] { ++accepted; }), c.answer) << c.name;
        const bool runs = std::string(c.name) == "accepted";
        EXPECT_EQ(accepted, runs ? 1 : 0) << c.name;
        EXPECT_EQ(shared.lock()->dragging, runs) << c.name;
    }
}

TEST(PageMessages, EventsReachOnlyTheWindowNamedWithTheirPayload) {
    FakeHostServices services;
    EXPECT_EQ(answerRelay(services, "panel", "pet-status", R"({"mode":"idle"})"), R"({"ok":true,"value":null})");
    ASSERT_EQ(services.events.size(), 1u);
    EXPECT_EQ(services.events[0].window, "panel");
    EXPECT_EQ(services.events[0].payload, Json({{"mode", "idle"}}));
    EXPECT_EQ(answerRelay(services, "panel", "pet-status", "{"), R"({"ok":false,"error":"invalid event payload: not valid JSON"})");
    services.failing["emit"] = "没有这个窗口";
    EXPECT_EQ(answerRelay(services, "nowhere", "x", "null"), R"({"ok":false,"error":"没有这个窗口"})");
    EXPECT_EQ(services.events.size(), 1u);
}

}  // namespace
}  // namespace mossle
