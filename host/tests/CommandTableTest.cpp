// The command table against an in-memory desktop: decoding, each command's checks in order, the
// snapshot's click-through updates, the panel's life, and a fuzz run over every command.
#include <gtest/gtest.h>

#include <random>

#include "FakeHostServices.h"
#include "core/CommandTable.h"
#include "core/SettingsCopy.h"
#include "core/PanelOpener.h"

namespace mossle {
namespace {

using testing::FakeHostServices;

// Encodes three bytes as four characters and pads the rest with '='. A full mask of 280 bytes is
// 93 groups of three and one byte over, which gives 93 * 4 + 4 = 376 characters ending in "==".
std::string base64(const std::string& bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Written as i + 2 < size because the size is unsigned: size - 2 would wrap to a huge number
    // for an empty or one-byte string.
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts to unsigned char matter for bytes from 0x80 up: where char is signed they
        // would turn negative and spill ones over the other bytes of the group.
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        for (int s : {18, 12, 6, 0}) out.push_back(alphabet[(v >> s) & 63]);
    }
    // One byte left over fills two characters and two bytes fill three; the missing low bits are
    // zero. With nothing left over neither branch runs.
    if (bytes.size() - i == 1) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += {alphabet[(v >> 18) & 63], alphabet[(v >> 12) & 63], '=', '='};
    } else if (bytes.size() - i == 2) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += {alphabet[(v >> 18) & 63], alphabet[(v >> 12) & 63], alphabet[(v >> 6) & 63], '='};
    }
    return out;
}

// The default size has 40 * 56 = 2240 cells at one bit each, so bits should decode to 280 bytes.
// The function checks nothing itself, which lets tests build masks that must be refused.
Json mask(const std::string& bits, int columns = 40, int rows = 56) {
    return Json{{"columns", columns}, {"rows", rows}, {"bits", bits}};
}

// A bitmap with only cell (column, row) set.
std::string oneCell(int column, int row) {
    // A row of 40 cells takes 5 bytes, and the lowest bit of a byte is its leftmost cell. Cell (3,
    // 4) is therefore byte 5 * 4 + 0 = 20 with the value 1 << 3 = 8.
    std::string bytes(280, '\0');
    bytes[5 * row + column / 8] = static_cast<char>(1 << (column % 8));
    return bytes;
}

// googletest builds a new fixture for each test, so no state carries over between them. The table
// works on fake and shared, which must stay declared before it: members are built in that order
// and destroyed in reverse.
class CommandTableTest : public ::testing::Test {
protected:
    FakeHostServices fake;
    SharedRuntimeState shared;
    CommandTable table{fake, shared};

    Result<Json> run(const std::string& name, Json args = Json::object()) { return table.invoke(name, args); }
    // An ASSERT in a helper only leaves the helper, so the calling test goes on after a failure
    // here. The whole text is compared, since the pages receive it as it is.
    void expectError(const std::string& name, Json args, const std::string& text) {
        auto r = run(name, std::move(args));
        ASSERT_FALSE(r) << name;
        EXPECT_EQ(r.error(), text) << name;
    }
    // Gives back a copy made while the lock is held. The lock is released on return, so a test can
    // run further commands and compare the copy with a later one.
    RuntimeState state() {
        auto guard = shared.lock();
        return *guard;
    }
};

TEST_F(CommandTableTest, CommandsAndUnknownNames) {
    // The count is fixed on purpose: adding or removing a command has to be matched here.
    EXPECT_EQ(table.names().size(), 20u);
    auto r = run("open_everything");
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find("not found"), std::string::npos);
    // A huge name from a page is not echoed back whole.
    auto huge = run(std::string(200000, 'x'));
    ASSERT_FALSE(huge);
    EXPECT_LT(huge.error().size(), 200u);
}

TEST_F(CommandTableTest, ArgumentDecodingRejectsBeforeTheCommandRuns) {
    // Each row breaks one decoding rule: a missing argument, a wrong type, null, a negative or
    // fractional number, or one too large. 4294967296 is 2^32, one more than an unsigned 32-bit
    // number can hold. The last row shows that leaving out the command argument is an error,
    // although passing null for it is allowed.
    struct Case {
        const char* command;
        Json args;
    } cases[] = {
        {"place_pet", {{"x", 1}}},
        {"place_pet", {{"x", "1"}, {"y", 2}}},
        {"place_pet", {{"x", nullptr}, {"y", 2}}},
        {"resize_pet", {{"width", -320}}},
        {"resize_pet", {{"width", 320.5}}},
        {"resize_pet", {{"width", 4294967296.0}}},
        {"resize_pet", {{"width", "320"}}},
        {"set_topmost", {{"enabled", 1}}},
        {"set_dragging", Json::object()},
        {"set_projection", {{"p", "AAAA"}}},
        {"set_projection", {{"p", Json::array({40, 56})}}},
        {"set_projection", {{"p", Json{{"columns", 40}, {"rows", 56}}}}},
        {"set_projection", {{"p", Json{{"columns", -40}, {"rows", 56}, {"bits", ""}}}}},
        {"set_projection", {{"p", Json{{"columns", 40}, {"rows", 56}, {"bits", 7}}}}},
        {"show_panel", {{"page", 3}}},
        {"pet_command", Json::object()},
    };
    for (const auto& c : cases) {
        auto r = run(c.command, c.args);
        ASSERT_FALSE(r) << c.command << " " << c.args.dump();
        // rfind with position 0 matches only at the very start of the text. That prefix tells a
        // decoding failure from a refusal by the command itself, such as the one for a width of
        // 321.
        EXPECT_EQ(r.error().rfind("invalid args", 0), 0u) << r.error();
    }
    // The refused place_pet rows carried an x of 1 or none at all, so an unchanged 100 shows that
    // no partly decoded call reached the window.
    EXPECT_EQ(fake.pet.x, 100);
    EXPECT_TRUE(fake.events.empty()) << "pet_command without a command sends nothing";
    // The arguments must be an object even for a command that takes none.
    EXPECT_FALSE(run("desktop_snapshot", Json::array()));
}

TEST_F(CommandTableTest, PlacePetRoundsAndChecksInOrder) {
    // Halves round away from zero on both sides: 10.5 becomes 11 and -10.5 becomes -11.
    ASSERT_TRUE(run("place_pet", {{"x", 10.5}, {"y", -10.5}}));
    EXPECT_EQ(fake.pet.x, 11);
    EXPECT_EQ(fake.pet.y, -11);
    // Finite values outside the 32-bit range are held to its ends rather than wrapped or refused;
    // only infinity and NaN count as invalid coordinates.
    ASSERT_TRUE(run("place_pet", {{"x", 1e15}, {"y", -1e15}}));
    EXPECT_EQ(fake.pet.x, 2147483647);
    EXPECT_EQ(fake.pet.y, -2147483648);
    expectError("place_pet", {{"x", std::numeric_limits<double>::infinity()}, {"y", 0}}, "坐标无效");
    fake.petExists = false;
    expectError("place_pet", {{"x", 1}, {"y", 2}}, "桌宠窗口不存在");
    // With both a bad coordinate and no window, the coordinate is reported, so it has to be
    // checked before the window is looked up.
    expectError("place_pet", {{"x", std::nan("")}, {"y", 2}}, "坐标无效");
}

TEST_F(CommandTableTest, ResizeAndWindowCommands) {
    ASSERT_TRUE(run("resize_pet", {{"width", 320}}));
    // Only the width is passed in and the height follows from it: 320 * 11 / 9 = 391.11.
    EXPECT_DOUBLE_EQ(fake.petLogicalSize.second, 391.1111111111111);
    // A whole number written as a floating-point value is accepted, while 320.5 is refused during
    // decoding.
    ASSERT_TRUE(run("resize_pet", {{"width", 800.0}}));
    EXPECT_DOUBLE_EQ(fake.petLogicalSize.first, 800);
    // 321 decodes without trouble but isn't an accepted width, so this text comes from the
    // command. The size set just before must remain.
    expectError("resize_pet", {{"width", 321}}, "尺寸无效");
    EXPECT_DOUBLE_EQ(fake.petLogicalSize.first, 800);

    ASSERT_TRUE(run("set_topmost", {{"enabled", false}}));
    EXPECT_FALSE(fake.petTopmost);
    ASSERT_TRUE(run("show_pet"));
    EXPECT_TRUE(fake.petVisible);

    // An entry in failing makes the named desktop operation fail with that text, and the command
    // must hand the text on unchanged.
    fake.failing["showPet"] = "window server said no";
    expectError("show_pet", Json::object(), "window server said no");

    fake.petExists = false;
    for (const auto& [command, args] : std::vector<std::pair<std::string, Json>>{
             {"resize_pet", {{"width", 160}}}, {"show_pet", Json::object()},
             {"set_topmost", {{"enabled", true}}}, {"desktop_snapshot", Json::object()}})
        expectError(command, args, "桌宠窗口不存在");
    expectError("resize_pet", {{"width", 161}}, "尺寸无效");  // the size check comes first
}

// Covers the checks on size, encoded length and decoded length. A refused mask must never replace
// the stored one, or the pet would catch clicks by a shape that was never valid.
TEST_F(CommandTableTest, ProjectionMasks) {
    const std::string bits280 = base64(std::string(280, '\x5a'));
    ASSERT_EQ(bits280.size(), 376u);
    ASSERT_TRUE(run("set_projection", {{"p", mask(bits280)}}));
    EXPECT_EQ(state().projection, std::string(280, '\x5a'));

    // Every rejection keeps the previous mask.
    const std::string accepted = state().projection;
    expectError("set_projection", {{"p", mask(bits280, 41)}}, "投影尺寸无效");
    expectError("set_projection", {{"p", mask(bits280, 40, 55)}}, "投影尺寸无效");
    expectError("set_projection", {{"p", mask(bits280 + std::string(28, 'A'))}}, "投影尺寸无效");  // 404
    // 279 bytes encode to 372 characters, which gets past the length check that stops 404. Only
    // the count of decoded bytes gives this mask away, hence the other text.
    expectError("set_projection", {{"p", mask(base64(std::string(279, 'a')))}}, "投影数据无效");
    // Cutting 376 characters to 374 removes just the two '=' signs. Padding is required, and its
    // absence is reported with a different text from a wrong byte count.
    auto unpadded = run("set_projection", {{"p", mask(bits280.substr(0, 374))}});
    ASSERT_FALSE(unpadded);
    EXPECT_NE(unpadded.error(), "投影数据无效");
    EXPECT_EQ(state().projection, accepted);

    // The array form.
    ASSERT_TRUE(run("set_projection", {{"p", Json::array({40, 56, base64(oneCell(3, 4))})}}));
    // The array form lists columns, rows and bits in that order. A different mask is used here, so
    // the check can't pass on the one stored earlier.
    EXPECT_EQ(state().projection, oneCell(3, 4));
}

TEST_F(CommandTableTest, SnapshotRecordAndDisplayChoice) {
    fake.displayList = {DisplayInfo{0, {0, 0, 1000, 800}, {0, 0, 1000, 760}, 1},
                        DisplayInfo{1, {1000, 0, 1000, 800}, {1000, 0, 1000, 800}, 2}};
    // The pet reaches from x 900 to 1100, half on each display. Its centre lies at x 1000, where
    // the second display begins, and the record names display 1.
    fake.pet = {900, 100, 200, 100};
    fake.cursorValue = {12.5, 34.25};
    fake.left = true;
    fake.petScaleValue = 2;
    auto r = run("desktop_snapshot");
    ASSERT_TRUE(r) << r.error();
    // Comparing the dumped text also fixes the key order and the number form: coordinates and
    // scales are written as 900.0 and 2.0, ids as plain integers.
    EXPECT_EQ(r->dump(),
              R"({"x":12.5,"y":34.25,"left":true,"windowX":900.0,"windowY":100.0,"width":200.0,"height":100.0,)"
              R"("scale":2.0,"displayId":1,"displays":[{"id":0,"bounds":{"x":0.0,"y":0.0,"width":1000.0,"height":800.0},)"
              R"("workArea":{"x":0.0,"y":0.0,"width":1000.0,"height":760.0},"scale":1.0},{"id":1,"bounds":{"x":1000.0,)"
              R"("y":0.0,"width":1000.0,"height":800.0},"workArea":{"x":1000.0,"y":0.0,"width":1000.0,"height":800.0},"scale":2.0}]})");

    // Having no displays is not an error: the snapshot still succeeds, with id 0 and an empty
    // list.
    fake.displayList.clear();
    r = run("desktop_snapshot");
    ASSERT_TRUE(r);
    EXPECT_EQ((*r)["displayId"], 0);
    EXPECT_TRUE((*r)["displays"].empty());
}

TEST_F(CommandTableTest, SnapshotFailuresInStepOrder) {
    for (const char* op : {"cursor", "petGeometry", "petScale", "displays", "leftButtonDown"}) {
        // A new fake, state and table for each round leave exactly one operation broken, so the
        // text that comes back can only be from that one.
        FakeHostServices f;
        SharedRuntimeState s;
        CommandTable t(f, s);
        f.failing[op] = std::string("broken ") + op;
        auto r = t.invoke("desktop_snapshot", Json::object());
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), std::string("broken ") + op);
    }
}

TEST_F(CommandTableTest, ClickThroughAppliedOnlyOnChangeOrNewGeometry) {
    // At 400 by 560 each of the 40 by 56 cells covers 10 by 10 units, so the cursor at (35, 45)
    // falls in column 3, row 4. ignoreChanges counts the calls that reach the window.
    fake.pet = {0, 0, 400, 560};
    fake.cursorValue = {35, 45};  // cell (3, 4)
    ASSERT_TRUE(run("desktop_snapshot"));
    EXPECT_EQ(fake.petIgnoresMouse, false) << "no mask yet: the window catches the mouse";
    EXPECT_EQ(fake.ignoreChanges, 1) << "the first snapshot always applies";
    ASSERT_TRUE(run("desktop_snapshot"));
    EXPECT_EQ(fake.ignoreChanges, 1);

    ASSERT_TRUE(run("set_projection", {{"p", mask(base64(oneCell(3, 4)))}}));
    EXPECT_EQ(fake.ignoreChanges, 1) << "a mask changes nothing until the next snapshot";
    ASSERT_TRUE(run("desktop_snapshot"));
    EXPECT_EQ(fake.ignoreChanges, 1) << "cursor on the character: unchanged";

    fake.cursorValue = {55, 45};  // cell (5, 4): transparent
    ASSERT_TRUE(run("desktop_snapshot"));
    EXPECT_EQ(fake.petIgnoresMouse, true);
    EXPECT_EQ(fake.ignoreChanges, 2);

    // A drag overrules the mask: the cursor is still on the transparent cell, yet the window must
    // take the mouse back or it would lose the pointer halfway through the move.
    ASSERT_TRUE(run("set_dragging", {{"active", true}}));
    ASSERT_TRUE(run("desktop_snapshot"));
    EXPECT_EQ(fake.petIgnoresMouse, false) << "a drag keeps the mouse";
    fake.cursorValue = {-300, 45};
    ASSERT_TRUE(run("desktop_snapshot"));
    EXPECT_EQ(fake.petIgnoresMouse, false) << "even outside the window";
    // Once the drag ends, the cursor outside the window decides again and clicks pass through.
    ASSERT_TRUE(run("set_dragging", {{"active", false}}));
    ASSERT_TRUE(run("desktop_snapshot"));
    EXPECT_EQ(fake.petIgnoresMouse, true);
    // The count is kept here so that the checks below measure only what the new geometry causes.
    const int changes = fake.ignoreChanges;

    fake.pet.width = 800;  // a new size: apply again even though the decision is the same
    ASSERT_TRUE(run("desktop_snapshot"));
    EXPECT_EQ(fake.ignoreChanges, changes + 1);
    // The scale is part of the remembered geometry just like the size, so a change of scale alone
    // applies the decision again. The last snapshot changes nothing and must add no call.
    fake.petScaleValue = 2;
    ASSERT_TRUE(run("desktop_snapshot"));
    EXPECT_EQ(fake.ignoreChanges, changes + 2);
    ASSERT_TRUE(run("desktop_snapshot"));
    EXPECT_EQ(fake.ignoreChanges, changes + 2);
}

TEST_F(CommandTableTest, FailedClickThroughChangeIsRetriedByTheNextSnapshot) {
    fake.pet = {0, 0, 400, 560};
    // Outside the window the decision is to let clicks through, which needs the call that is made
    // to fail here.
    fake.cursorValue = {-5, -5};
    fake.failing["setPetIgnoresMouse"] = "cannot change input shape";
    auto r = run("desktop_snapshot");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "cannot change input shape");
    // The decision is stored only once the window has taken it. Stored earlier, it would look
    // already applied, the next snapshot would skip the call and the window would go on catching
    // clicks.
    EXPECT_FALSE(state().clickThrough.has_value());
    fake.failing.clear();
    ASSERT_TRUE(run("desktop_snapshot"));
    EXPECT_EQ(fake.petIgnoresMouse, true);
    EXPECT_EQ(state().clickThrough, true);
}

TEST_F(CommandTableTest, EmptyMaskIgnoresEverywhereUnlessDragging) {
    fake.pet = {0, 0, 400, 560};
    // A mask with no cell set is valid and isn't the same as having none: before the first mask
    // the window catches the mouse everywhere, with this one nowhere. The three points are near
    // the first corner, in the middle and in the last cell.
    ASSERT_TRUE(run("set_projection", {{"p", mask(base64(std::string(280, '\0')))}}));
    for (Point p : {Point{1, 1}, Point{200, 280}, Point{399, 559}}) {
        fake.cursorValue = p;
        ASSERT_TRUE(run("desktop_snapshot"));
        EXPECT_EQ(fake.petIgnoresMouse, true);
    }
}

TEST_F(CommandTableTest, WindowSurfacesUseThePlatformList) {
    // Both windows come from the platform's list, but only the first may appear in the answer,
    // with its number turned into the id "x11-5".
    fake.windows = {RawWindow{5, 1, 0, Rect{10, 20, 300, 200}}, RawWindow{6, 4242, 0, Rect{0, 0, 500, 500}}};
    auto r = run("window_surfaces");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->dump(), R"([{"id":"x11-5","x":10.0,"y":20.0,"width":300.0,"height":200.0}])");
    // Displays and scales are extra knowledge here: without them the command still lists the
    // window instead of returning their error.
    fake.failing["displays"] = "no screens";
    fake.failing["monitorScales"] = "no scales";
    r = run("window_surfaces");
    ASSERT_TRUE(r) << "never fails";
    EXPECT_EQ(r->size(), 1u);
    fake.windows.clear();
    EXPECT_EQ(run("window_surfaces")->dump(), "[]");
}

TEST_F(CommandTableTest, ShowPanelOpensAtTheCursorAndTellsBothPages) {
    fake.cursorValue = {1900, 1000};
    // The stored page starts as an empty string, and panel_page answers "menu" for it.
    EXPECT_EQ(*run("panel_page"), "menu") << "before any panel was opened";
    ASSERT_TRUE(run("show_panel", {{"page", "updates"}}));
    EXPECT_TRUE(fake.panelVisible);
    EXPECT_TRUE(fake.panelFocused);
    EXPECT_EQ(fake.panelSize, (std::pair<double, double>{360, 390}));
    // The panel is 360 by 390, so at (1560, 650) its right edge is at 1920 and its bottom edge at
    // 1040. The anchor is the cursor relative to that corner: 1900 - 1560 = 340 and 1000 - 650 =
    // 350.
    EXPECT_EQ(fake.panelPosition, (std::pair<std::int32_t, std::int32_t>{1560, 650}));
    // The order counts: the panel page gets its anchor and page first, and the pet page hears of
    // the open panel last.
    ASSERT_EQ(fake.events.size(), 3u);
    EXPECT_EQ(fake.events[0].window, "panel");
    EXPECT_EQ(fake.events[0].event, "panel-anchor");
    EXPECT_EQ(fake.events[0].payload, (Json{{"x", 340.0}, {"y", 350.0}})) << "the cursor inside the window that was kept on screen";
    EXPECT_EQ(fake.events[1].window, "panel");
    EXPECT_EQ(fake.events[1].event, "panel-page");
    EXPECT_EQ(fake.events[1].payload, "updates");
    EXPECT_EQ(fake.events[2].window, "pet");
    EXPECT_EQ(fake.events[2].event, "panel-open");
    EXPECT_EQ(fake.events[2].payload, true);
    EXPECT_EQ(*run("panel_page"), "updates");
}

TEST_F(CommandTableTest, ShowPanelRefusesOtherPagesWithoutSideEffects) {
    expectError("show_panel", {{"page", "settings"}}, "页面无效");
    // The name is checked before anything is stored, so the page stays empty, no event goes out
    // and no window appears.
    EXPECT_EQ(state().panelPage, "");
    EXPECT_TRUE(fake.events.empty());
    EXPECT_FALSE(fake.panelVisible);
}

TEST_F(CommandTableTest, ShowPanelFailures) {
    fake.panelExists = false;
    expectError("show_panel", {{"page", "menu"}}, "设置窗口不存在");
    EXPECT_EQ(state().panelPage, "menu") << "the page is stored before the window is looked up";

    fake.panelExists = true;
    fake.failing["cursor"] = "no pointer";
    ASSERT_TRUE(run("show_panel", {{"page", "menu"}})) << "an unknown cursor only skips placement";
    // The panel is still shown, but since its place can't be worked out, it isn't moved.
    EXPECT_EQ(fake.panelPosition, (std::pair<std::int32_t, std::int32_t>{0, 0}));
    EXPECT_EQ(fake.events[0].event, "panel-anchor");
    EXPECT_EQ(fake.events[0].payload, nullptr) << "no anchor where nothing was placed";

    // Assigning the whole map also clears the cursor failure. The cursor has to be known again for
    // placement to reach the displays, whose failure, unlike the cursor's, stops the command.
    fake.failing = {{"displays", "no screens"}};
    expectError("show_panel", {{"page", "menu"}}, "no screens");
    fake.failing = {{"showPanel", "map failed"}};
    fake.events.clear();
    expectError("show_panel", {{"page", "menu"}}, "map failed");
    // The pet page gets its panel-open event only after the panel is shown, so a failed show
    // doesn't leave it believing that a panel is open.
    ASSERT_EQ(fake.events.size(), 2u) << "panel-anchor and panel-page were sent before the failing show";
}

// The event goes out even when the panel is already hidden or doesn't exist, so the pet page can
// always be brought back in step.
TEST_F(CommandTableTest, HidePanelAlwaysTellsThePet) {
    ASSERT_TRUE(run("hide_panel"));
    ASSERT_TRUE(run("hide_panel"));
    fake.panelExists = false;
    ASSERT_TRUE(run("hide_panel"));
    ASSERT_EQ(fake.events.size(), 3u);
    for (const auto& e : fake.events) {
        EXPECT_EQ(e.window, "pet");
        EXPECT_EQ(e.event, "panel-open");
        EXPECT_EQ(e.payload, false);
    }
    fake.panelExists = true;
    fake.failing["hidePanel"] = "unmap failed";
    expectError("hide_panel", Json::object(), "unmap failed");
    // When hiding fails the panel may still be on screen, so the pet page isn't told that it
    // closed and the count stays at three.
    EXPECT_EQ(fake.events.size(), 3u);
}

TEST_F(CommandTableTest, PetCommandIsRelayedUntouched) {
    // The type is one the host need not know, since it only passes the object on. "zeta" stands
    // before "alpha" to catch a JSON type that sorts its keys.
    const Json command = Json::parse(R"({"type":"dance-off","zeta":1,"alpha":[1,{"b":null}]})");
    ASSERT_TRUE(run("pet_command", {{"command", command}}));
    ASSERT_EQ(fake.events.size(), 1u);
    EXPECT_EQ(fake.events[0].window, "pet");
    EXPECT_EQ(fake.events[0].event, "pet-command");
    EXPECT_EQ(fake.events[0].payload.dump(), command.dump()) << "key order and content kept";
    // A null command is present and therefore sent on as null; only a missing one is refused.
    ASSERT_TRUE(run("pet_command", {{"command", nullptr}}));
    EXPECT_EQ(fake.events[1].payload, nullptr);
}

TEST_F(CommandTableTest, SettingsCopyIsWrittenWholeAndReadBackOnlyWhenWhole) {
    // No file at all answers null, which differs from the "unreadable" answer given for a damaged
    // one.
    EXPECT_EQ(*run("load_settings"), nullptr);
    const Json settings = Json::parse(R"({"width":480,"position":{"x":10.5,"y":-3},"topmost":false,"cameraMirror":true,"gravityEnabled":true})");
    ASSERT_TRUE(run("save_settings", {{"revision", 7}, {"settings", settings}}));
    // The exact text is compared: revision first, then settings, then a line break at the end.
    EXPECT_EQ(fake.settingsFile, R"({"revision":7,"settings":)" + settings.dump() + "}\n");
    EXPECT_EQ(run("load_settings")->dump(), Json({{"revision", 7}, {"settings", settings}}).dump());

    struct Case {
        const char* what;
        Json args;
    } refused[] = {
        {"no revision", {{"settings", settings}}},
        {"a negative revision", {{"revision", -1}, {"settings", settings}}},
        {"a fractional revision", {{"revision", 1.5}, {"settings", settings}}},
        {"settings that are not an object", {{"revision", 8}, {"settings", Json::array({1, 2})}}},
        {"settings too large", {{"revision", 8}, {"settings", {{"padding", std::string(17000, 'x')}}}}},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(run("save_settings", c.args)) << c.what;
        // The checks run before the file is written, so a refused save leaves the copy with
        // revision 7 in place.
        EXPECT_NE(fake.settingsFile->find("\"revision\":7"), std::string::npos) << c.what << ": the copy is kept";
    }
    fake.failing["writeSettings"] = "disk full";
    EXPECT_EQ(run("save_settings", {{"revision", 8}, {"settings", settings}}).error(), "disk full");

    // Anything but a whole copy is unreadable: it is set aside (not overwritten by the next save), and the page
    // is told so that it can say so when web storage is unreadable too.
    for (const char* text : {"", "{\"revision\":7,\"settings\":{\"width\":48", "[]", "{\"revision\":\"7\",\"settings\":{}}",
                             "{\"revision\":-7,\"settings\":{}}", "{\"revision\":7,\"settings\":null}", "{\"settings\":{}}"}) {
        // Each text fails in its own way: empty, cut off, not an object, a revision of the wrong
        // type or sign, settings that are null, or no revision. After the load the text is found
        // only in the file set aside, so settingsFile is empty.
        fake.settingsFile = text;
        EXPECT_EQ(*run("load_settings"), (Json{{"unreadable", true}})) << text;
        EXPECT_EQ(fake.settingsAside, std::optional<std::string>(text)) << text;
        EXPECT_EQ(fake.settingsFile, std::nullopt) << text;
    }
    // A file that can't be read is an error and not an "unreadable" copy, because nothing is known
    // about its content.
    fake.failing["readSettings"] = "permission denied";
    EXPECT_EQ(run("load_settings").error(), "permission denied");
}

// The first two rows lie above the highest revision and are lowered to it, while 12 comes back as
// it is. Treating such a file as damaged would set aside settings that are otherwise whole.
TEST_F(CommandTableTest, ARevisionFromBeyondTheCountIsReadAsTheHighestSoSavesGoOn) {
    const Json settings = Json::parse(R"({"width":480})");
    for (const auto& [text, revision] : std::vector<std::pair<std::string, std::uint64_t>>{
             {R"({"revision":18446744073709551615,"settings":{"width":480}})", kMaxSettingsRevision},
             {R"({"revision":9007199254740992,"settings":{"width":480}})", kMaxSettingsRevision},
             {R"({"revision":9007199254740991,"settings":{"width":480}})", kMaxSettingsRevision},
             {R"({"revision":12,"settings":{"width":480}})", 12},
         }) {
        fake.settingsFile = text;
        EXPECT_EQ(run("load_settings")->dump(), Json({{"revision", revision}, {"settings", settings}}).dump()) << text;
    }
    // The page's next save at the highest revision is taken.
    ASSERT_TRUE(run("save_settings", {{"revision", kMaxSettingsRevision}, {"settings", {{"width", 640}}}}));
    EXPECT_EQ(run("load_settings")->at("settings").at("width"), 640);
}

TEST_F(CommandTableTest, UnreadableSettingsAreReportedWithWhereTheFileWasKept) {
    // Reported before any load, there is no kept file to name, hence the empty string. After
    // load_settings has set the damaged text aside, the same command passes on that file's name,
    // so the load has to come first.
    ASSERT_TRUE(run("report_unreadable_settings"));
    fake.settingsFile = "{\"revision\":7,\"sett";
    ASSERT_TRUE(run("load_settings"));
    ASSERT_TRUE(run("report_unreadable_settings"));
    EXPECT_EQ(fake.toldUnreadable, (std::vector<std::string>{"", "pet-settings.json.unreadable"}));
}

TEST_F(CommandTableTest, QuitAsksTheShell) {
    ASSERT_TRUE(run("quit"));
    EXPECT_EQ(fake.quitCalls, 1);
}

TEST_F(CommandTableTest, DesktopNotesListTheDesktopsNotes) {
    // With no notes the answer is an empty array rather than null, so a page can walk through it
    // without a check.
    EXPECT_EQ(run("desktop_notes").value(), Json::array());
    fake.notes = {"gnome-login"};
    EXPECT_EQ(run("desktop_notes").value(), Json::array({"gnome-login"}));
}

TEST_F(CommandTableTest, PoisonedLockFailsEveryStateCommand) {
    try {
        // The exception destroys the guard while the state is held, which marks the lock as
        // poisoned for good. The commands below get valid arguments, so the lock's text can't be
        // hidden behind a decoding error.
        auto guard = shared.lock();
        throw std::runtime_error("failure while holding the state");
    } catch (const std::runtime_error&) {
    }
    for (const auto& [command, args] : std::vector<std::pair<std::string, Json>>{
             {"set_dragging", {{"active", true}}}, {"panel_page", Json::object()}, {"desktop_snapshot", Json::object()},
             {"set_projection", {{"p", mask(base64(std::string(280, 'a')))}}}, {"show_panel", {{"page", "menu"}}}})
        expectError(command, args, kPoisonedLockText);
}

TEST_F(CommandTableTest, TrayItemsAndCloseRequests) {
    onTrayMenuItem(fake, shared, "updates");
    EXPECT_TRUE(fake.panelVisible);
    EXPECT_EQ(*run("panel_page"), "updates");
    onTrayMenuItem(fake, shared, "updates");
    // Each opening sends three events, so index 4 is the second event of the second opening: the
    // page, sent again although it hasn't changed.
    EXPECT_EQ(fake.events[4].event, "panel-page") << "a second choice re-sends the page";
    onTrayMenuItem(fake, shared, "bogus");
    // An unknown id does nothing, so the count stays at the two openings' 2 * 3 = 6 events.
    EXPECT_EQ(fake.events.size(), 6u);
    // Closing the panel by its window button has the same effect as hide_panel: the window is
    // hidden and the pet page is told.
    onPanelCloseRequested(fake);
    EXPECT_FALSE(fake.panelVisible);
    EXPECT_EQ(fake.events.back().payload, false);
    fake.failing["showPanel"] = "x";
    onTrayMenuItem(fake, shared, "settings");  // errors from the tray are dropped
    onTrayMenuItem(fake, shared, "exit");
    EXPECT_EQ(fake.quitCalls, 1);
}

TEST_F(CommandTableTest, TheTraySwitchForAlwaysOnTopReachesThePetPageAsItsOwnCommand) {
    // The item ids become a "topmost" command for the pet page, the same event that pet_command
    // sends, with the wanted state in "enabled".
    for (const auto& [id, enabled] : std::vector<std::pair<std::string, bool>>{{"topmost-off", false}, {"topmost-on", true}}) {
        onTrayMenuItem(fake, shared, id);
        ASSERT_FALSE(fake.events.empty()) << id;
        EXPECT_EQ(fake.events.back().window, "pet") << id;
        EXPECT_EQ(fake.events.back().event, "pet-command") << id;
        EXPECT_EQ(fake.events.back().payload, (Json{{"type", "topmost"}, {"enabled", enabled}})) << id;
    }
    EXPECT_TRUE(fake.petTopmost) << "the page sets the window's state, having saved the switch";
}

// Random argument objects for every command: never a crash or an exception, every failure is a text,
// and a failed command leaves the window and the shared state as they were.
TEST_F(CommandTableTest, FuzzedArgumentsNeverCrashOrChangeStateOnFailure) {
    // The fixed seed makes a failing run repeatable; the failure messages show the command and, in
    // most checks, its arguments.
    std::mt19937 random(20261215);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // A std::function rather than auto, because the lambda calls itself to fill arrays and
    // objects. From depth 3 on only cases 0 to 8 can be picked, which leaves out both containers
    // and so ends the nesting.
    std::function<Json(int)> value = [&](int depth) -> Json {
        switch (pick(depth > 2 ? 9 : 11)) {
            case 0: return nullptr;
            case 1: return pick(2) == 0;
            case 2: return static_cast<std::int64_t>(random()) - (1ll << 31);
            // The fraction lies between -0.5 and 0.5 and the exponent between -20 and 59, so the
            // numbers run from tiny fractions up to about 2^58, far beyond 32-bit coordinates.
            case 3: return std::ldexp(static_cast<double>(random()) / 4294967296.0 - 0.5, pick(80) - 20);
            // These include accepted widths and the mask's 40 and 56, so that some calls get past
            // decoding and reach the checks behind it.
            case 4: return std::vector<std::uint32_t>{160, 320, 480, 640, 800, 1600, 40, 56}[pick(8)];
            // Mixes base64 characters with a control byte and 0xff, a byte that never occurs in
            // valid UTF-8.
            case 5: return std::string(pick(500), "A=/+z\x01\xff"[pick(7)]);
            case 6: return std::vector<std::string>{"menu", "updates", "", "settings"}[pick(4)];
            case 7: return base64(std::string(pick(300), '\x11'));
            // The largest unsigned 64-bit number, which doesn't fit a signed one.
            case 8: return std::uint64_t{18446744073709551615ull};
            case 9: {
                Json a = Json::array();
                for (int i = pick(5); i > 0; --i) a.push_back(value(depth + 1));
                return a;
            }
            default: {
                Json o = Json::object();
                for (const char* key : {"columns", "rows", "bits", "type"})
                    if (pick(3)) o[key] = value(depth + 1);
                return o;
            }
        }
    };
    const char* argumentNames[] = {"x", "y", "width", "enabled", "active", "p", "page", "command", "extra"};
    fake.pet = {0, 0, 400, 560};
    for (int round = 0; round < 20000; ++round) {
        const auto names = table.names();
        // About one call in forty uses an unknown name, so the lookup failure is put to the same
        // checks as the others.
        const std::string command = pick(40) == 0 ? "no_such_command" : names[pick(static_cast<int>(names.size()))];
        Json args = Json::object();
        for (const char* name : argumentNames)
            if (pick(3) == 0) args[name] = value(0);
        // About one call in fifty replaces the whole argument object with some value, often not an
        // object at all.
        if (pick(50) == 0) args = value(0);

        const RuntimeState before = state();
        const WindowGeometry petBefore = fake.pet;
        const auto eventsBefore = fake.events.size();
        // A Result has to hold something before the call, and the call must be an assignment
        // inside the macro for r to be usable afterwards.
        Result<Json> r = fail("not run");
        ASSERT_NO_THROW(r = table.invoke(command, args)) << command << " " << args.dump();
        if (!r) {
            EXPECT_FALSE(r.error().empty());
            const RuntimeState after = state();
            if (command != "show_panel") {  // openPanel stores the page before it can fail
                EXPECT_EQ(after.projection, before.projection) << command << " " << args.dump();
                EXPECT_EQ(after.dragging, before.dragging);
                EXPECT_EQ(after.panelPage, before.panelPage);
                // A failed command may not have sent an event either, or a page would act on
                // something that didn't happen.
                EXPECT_EQ(fake.events.size(), eventsBefore);
            }
            EXPECT_EQ(fake.pet.x, petBefore.x);
            EXPECT_EQ(fake.pet.y, petBefore.y);
        }
        // A successful place_pet moves the window, so it is put back to let every round start from
        // the same geometry. The shared state is not reset and builds up over the rounds.
        fake.pet = {0, 0, 400, 560};
    }
}

}  // namespace
}  // namespace mossle
