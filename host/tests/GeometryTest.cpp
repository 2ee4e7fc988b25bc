// Display choice, window-surface filtering and conversion, rounding and panel placement.
#include <gtest/gtest.h>

#include <limits>

#include "core/ChooseDisplay.h"
#include "core/PanelPlacement.h"
#include "core/PetSizes.h"
#include "core/Saturating.h"
#include "core/WindowSurfaces.h"

namespace mossle {
namespace {

// Makes the work area equal to the bounds. Cases where a panel takes up room write out the
// DisplayInfo instead.
DisplayInfo display(std::uint64_t id, Rect bounds, double scale = 1) { return {id, bounds, bounds, scale}; }

struct ChooseCase {
    const char* name;
    std::vector<DisplayInfo> displays;
    Rect window;
    std::uint64_t expected;
};

// The largest overlap wins. A window from 850 to 1050 has 150 pixels on the left display and 50 on
// the right. Without overlap the nearest display wins. The two rules settle a tie in opposite
// ways: equal overlaps go to the later display, equal distances to the earlier.
TEST(ChooseDisplay, Table) {
    const auto left = display(7, {0, 0, 1000, 800});
    const auto right = display(9, {1000, 0, 1000, 800});
    const auto farRight = display(11, {3000, 0, 1000, 800});
    const ChooseCase cases[] = {
        {"no displays", {}, {10, 10, 100, 100}, 0},
        {"one display, even when the window is elsewhere", {right}, {-5000, -5000, 10, 10}, 9},
        {"equal halves: the later display", {left, right}, {900, 100, 200, 100}, 9},
        {"equal halves, order reversed", {right, left}, {900, 100, 200, 100}, 7},
        {"more on the first display", {left, right}, {850, 100, 200, 100}, 7},
        {"more on the second display", {left, right}, {950, 100, 200, 100}, 9},
        {"off screen: the nearest", {left, farRight}, {2700, 100, 100, 100}, 11},
        {"off screen above: nearest by vertical distance", {left, right}, {1500, -400, 100, 100}, 9},
        {"off screen, equal distances: the earlier", {left, farRight}, {1950, 100, 100, 100}, 7},
        {"touching edge only counts as no overlap", {left, farRight}, {1000, 0, 10, 10}, 7},
    };
    for (const auto& c : cases) EXPECT_EQ(chooseDisplay(c.displays, c.window), c.expected) << c.name;
}

// The defaults, a foreign pid and layer 0, let a window through, so a case names only what should
// get it refused.
RawWindow raw(std::int64_t number, Rect bounds, std::int64_t pid = 1, std::int64_t layer = 0) {
    return RawWindow{number, pid, layer, bounds};
}

// The sizes test the limits from both sides: 160 x 80 still counts, while 159 wide or 79 high does
// not. A window without bounds is skipped and does not stop the list.
TEST(WindowSurfaces, FiltersOwnSpecialMissingAndSmallWindowsInOrder) {
    const std::vector<DisplayInfo> displays{display(0, {0, 0, 1920, 1080})};
    const std::vector<RawWindow> windows{
        raw(1, {10, 20, 400, 300}),
        raw(2, {10, 20, 400, 300}, /*pid*/ 4242),  // the host's own window
        raw(3, {10, 20, 400, 300}, 1, /*layer*/ 8), // a dock or panel
        RawWindow{4, 1, 0, std::nullopt},           // no bounds
        raw(5, {10, 20, 159, 400}),                 // too narrow
        raw(6, {10, 20, 400, 79}),                  // too low
        raw(7, {50, 60, 160, 80}),                  // the smallest that counts
        raw(0, {0, 0, 500, 500}),
    };
    const auto surfaces = windowSurfaces(windows, 4242, displays, {1.0}, "x11-");
    // The order of the input is kept. The window numbered 0 comes last and is taken like any
    // other; 0 is not a mark for "none".
    ASSERT_EQ(surfaces.size(), 3u);
    EXPECT_EQ(surfaces[0].id, "x11-1");
    EXPECT_EQ(surfaces[1].id, "x11-7");
    EXPECT_EQ(surfaces[1].width, 160);
    EXPECT_EQ(surfaces[2].id, "x11-0");
}

// A display's rectangle is divided by its scale to find the logical area a window's corner lies
// in. The second display, 2000 to 4000 at scale 2, covers 1000 to 2000, so x = 1100 falls in it
// and becomes 2200.
TEST(WindowSurfaces, ConversionTable) {
    struct Case {
        const char* name;
        std::vector<DisplayInfo> displays;
        // Matched to the displays by position; a display without an entry is not considered, so a
        // window there stays unconverted.
        std::vector<double> scales;
        Rect in;
        Rect out;
    } cases[] = {
        {"scale 2", {display(0, {0, 0, 3024, 1964}, 2)}, {2}, {100, 50, 800, 600}, {200, 100, 1600, 1200}},
        {"scale 1", {display(0, {0, 0, 1920, 1080})}, {1}, {100, 50, 800, 600}, {100, 50, 800, 600}},
        {"left of every display: unconverted", {display(0, {0, 0, 3024, 1964}, 2)}, {2}, {-300, 50, 800, 600},
         {-300, 50, 800, 600}},
        {"second display with its own scale", {display(0, {0, 0, 1000, 800}), display(1, {2000, 0, 2000, 1600}, 2)},
         {1, 2},
         {1100, 10, 200, 100},
         {2200, 20, 400, 200}},
        {"only the first n displays take part", {display(0, {0, 0, 1000, 800}), display(1, {2000, 0, 2000, 1600}, 2)},
         {1},
         {1100, 10, 200, 100},
         {1100, 10, 200, 100}},
        {"right edge of the logical rectangle is outside", {display(0, {0, 0, 3024, 1964}, 2)}, {2},
         {1512, 10, 200, 100}, {1512, 10, 200, 100}},
    };
    for (const auto& c : cases) {
        const Rect r = toDesktopPixels(c.in, c.displays, c.scales);
        EXPECT_EQ(r, c.out) << c.name;
    }
}

// Converting a double outside the range of the integer type is undefined in C++, so the limits and
// NaN have to be handled before the cast. NaN becomes 0, the rest stops at the nearest limit.
TEST(Saturating, RoundsHalvesAwayFromZeroAndSaturates) {
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    const std::pair<double, std::int32_t> cases[] = {
        {10.5, 11}, {-10.5, -11}, {10.4999, 10}, {-0.4, 0}, {2.5, 3}, {-2.5, -3},
        {1e12, kMax}, {-1e12, kMin}, {2147483647.4, kMax}, {-2147483648.6, kMin},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(roundHalfAwayToI32(in), out) << in;
    // The two differ for negative numbers: truncation goes towards zero, so -3.9 gives -3, while
    // floor goes down, so -0.1 gives -1.
    EXPECT_EQ(truncateToI32(-3.9), -3);
    EXPECT_EQ(floorToI32(-0.1), -1);
    EXPECT_EQ(floorToI32(std::numeric_limits<double>::infinity()), kMax);
}

// The height is 11/9 of the width: 160 x 11 / 9 = 195.56. Only certain widths are taken; 300 and
// 500 lie between accepted ones and are still refused, not rounded.
TEST(PetSizes, HeightsKeepTheFrameAndOtherWidthsAreRefused) {
    EXPECT_DOUBLE_EQ(*petHeightForWidth(160), 195.55555555555554);
    EXPECT_DOUBLE_EQ(*petHeightForWidth(320), 391.1111111111111);
    EXPECT_DOUBLE_EQ(*petHeightForWidth(1600), 1955.5555555555557);
    for (std::uint32_t w : {0u, 300u, 321u, 500u, 4294967295u}) EXPECT_FALSE(petHeightForWidth(w)) << w;
}

// The menu turns to the other side of the cursor when it lacks room: 1900 + 380 passes 1920, so x
// is 1900 - 380 = 1520. The update page is pushed back inside instead: 1920 - 360 = 1560.
TEST(PanelPlacement, Table) {
    // `anchor`: the cursor inside the placed window, in logical pixels (where the menu card's corner goes).
    struct Case {
        const char* name;
        std::string page;
        // In desktop pixels, like the position; empty when the cursor could not be read, and then
        // the window is not moved.
        std::optional<Point> cursor;
        std::vector<DisplayInfo> displays;
        // Logical pixels. At scale 2 a page of 360 x 390 takes 720 x 780 desktop pixels. The work
        // area ends at 3024 and 1864, so the corner goes to 2304, 1084, and the anchor is (3000 -
        // 2304) / 2 = 348 and (1900 - 1084) / 2 = 408.
        LogicalSize size;
        std::optional<std::pair<std::int32_t, std::int32_t>> position;
        // May be negative or larger than the window: the cursor can lie outside it, as when it is
        // on no display or beside the work area.
        std::optional<Point> anchor;
    } cases[] = {
        {"at the cursor", "menu", Point{100, 200}, {display(0, {0, 0, 1920, 1080})}, {380, 300}, {{100, 200}}, Point{0, 0}},
        {"the menu near the bottom right corner turns to the cursor's left and top", "menu", Point{1900, 1070},
         {display(0, {0, 0, 1920, 1080})}, {380, 300}, {{1520, 770}}, Point{380, 300}},
        {"the same with a bottom panel", "menu", Point{1895, 1030},
         {DisplayInfo{0, {0, 0, 1920, 1080}, {0, 0, 1920, 1050}, 1}}, {380, 300}, {{1515, 730}}, Point{380, 300}},
        {"the menu with room to the right but not below", "menu", Point{100, 1000},
         {DisplayInfo{0, {0, 0, 1920, 1080}, {0, 0, 1920, 1050}, 1}}, {380, 300}, {{100, 700}}, Point{0, 300}},
        {"the update page is only kept inside the edges", "updates", Point{1900, 1070}, {display(0, {0, 0, 1920, 1080})},
         {360, 390}, {{1560, 690}}, Point{340, 380}},
        {"a 300-wide work area narrows the menu to 292", "menu", Point{10, 10},
         {DisplayInfo{0, {0, 0, 300, 1080}, {0, 0, 300, 1000}, 1}}, {292, 300}, {{0, 10}}, Point{10, 0}},
        {"never below the minimum: left edge on the work area", "updates", Point{50, 50},
         {DisplayInfo{0, {0, 0, 100, 90}, {0, 0, 100, 90}, 1}}, {120, 100}, {{0, 0}}, Point{50, 50}},
        {"scale 2 halves the logical room", "updates", Point{3000, 1900},
         {DisplayInfo{0, {0, 0, 3024, 1964}, {0, 50, 3024, 1814}, 2}}, {360, 390}, {{2304, 1084}}, Point{348, 408}},
        {"cursor on no display: the first display", "menu", Point{-500, -500},
         {DisplayInfo{0, {0, 0, 1920, 1080}, {0, 30, 1920, 1050}, 1}, display(1, {1920, 0, 1920, 1080})},
         {380, 300}, {{0, 30}}, Point{-500, -530}},
        {"cursor on the second display, left of its work area", "menu", Point{1950, 500},
         {display(0, {0, 0, 1920, 1080}), DisplayInfo{1, {1920, 0, 1920, 1080}, {1980, 0, 1860, 1080}, 1}},
         {380, 300}, {{1980, 500}}, Point{-30, 0}},
        {"no displays: default size, no move", "menu", Point{1, 1}, {}, {380, 300}, std::nullopt, std::nullopt},
        {"no cursor: default size, no move", "updates", std::nullopt, {display(0, {0, 0, 1920, 1080})},
         {360, 390}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // The size is read without a check, so each page in the table must be one that
        // panelDefaultSize knows.
        const auto placement = placePanel(*panelDefaultSize(c.page), c.cursor, c.displays, panelSideFor(c.page));
        EXPECT_DOUBLE_EQ(placement.size.width, c.size.width) << c.name;
        EXPECT_DOUBLE_EQ(placement.size.height, c.size.height) << c.name;
        EXPECT_EQ(placement.position, c.position) << c.name;
        // Has to stop the test on a mismatch, as the lines below read the anchor.
        ASSERT_EQ(placement.anchor.has_value(), c.anchor.has_value()) << c.name;
        if (c.anchor) {
            EXPECT_DOUBLE_EQ(placement.anchor->x, c.anchor->x) << c.name;
            EXPECT_DOUBLE_EQ(placement.anchor->y, c.anchor->y) << c.name;
        }
    }
    // A page name that is not known gives no size at all, not a default one.
    EXPECT_FALSE(panelDefaultSize("settings"));
}

}  // namespace
}  // namespace mossle
