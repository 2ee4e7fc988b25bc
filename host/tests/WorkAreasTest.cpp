// Work areas per display from the struts of panels and docks, and the window manager's own work area.
#include <gtest/gtest.h>

#include "core/WorkAreas.h"

namespace mossle {
namespace {

// A bottom panel 30 pixels high along x from `from` to `to` (inclusive).
Strut bottomPanel(double from, double to, double height = 30) {
    return *strutFromPartial({0, 0, 0, static_cast<std::uint32_t>(height), 0, 0, 0, 0, 0, 0,
                              static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to)});
}

TEST(WorkAreas, StrutsShortenOnlyTheDisplaysTheyOverlap) {
    const Rect left{0, 0, 640, 800}, right{640, 0, 640, 800};
    struct Case {
        const char* what;
        std::vector<Rect> displays;
        Reservations reservations;
        std::vector<Rect> expected;
    } cases[] = {
        {"no struts", {left, right}, {{}, std::nullopt, 1280, 800}, {left, right}},
        {"a panel on the left monitor only", {left, right}, {{bottomPanel(0, 639)}, std::nullopt, 1280, 800},
         {{0, 0, 640, 770}, right}},
        {"a panel along the whole screen", {left, right}, {{bottomPanel(0, 1279)}, std::nullopt, 1280, 800},
         {{0, 0, 640, 770}, {640, 0, 640, 770}}},
        {"a panel ending right at the left monitor's edge does not touch the right one", {left, right},
         {{bottomPanel(0, 639)}, Rect{0, 0, 1280, 770}, 1280, 800}, {{0, 0, 640, 770}, right}},
        {"the old full-edge strut", {left, right}, {{*strutFromFull({0, 0, 25, 0}, 1280, 800)}, std::nullopt, 1280, 800},
         {{0, 25, 640, 775}, {640, 25, 640, 775}}},
        {"a left dock and a right one", {left, right},
         {{*strutFromPartial({48, 0, 0, 0, 100, 699, 0, 0, 0, 0, 0, 0}), *strutFromPartial({0, 60, 0, 0, 0, 0, 0, 799, 0, 0, 0, 0})},
          std::nullopt, 1280, 800},
         {{48, 0, 592, 800}, {640, 0, 580, 800}}},
        // Monitors stacked: the panel at the bottom of the screen is the lower monitor's only.
        {"stacked monitors", {{0, 0, 1280, 400}, {0, 400, 1280, 400}}, {{bottomPanel(0, 1279)}, std::nullopt, 1280, 800},
         {{0, 0, 1280, 400}, {0, 400, 1280, 370}}},
    };
    for (const auto& c : cases) {
        const auto areas = workAreas(c.displays, c.reservations);
        ASSERT_EQ(areas.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < areas.size(); ++i) EXPECT_EQ(areas[i], c.expected[i]) << c.what << " #" << i;
    }
}

TEST(WorkAreas, OneDisplayAlsoHonoursTheManagersWorkArea) {
    const Rect screen{0, 0, 1280, 800};
    // A manager panel without a strut of its own.
    EXPECT_EQ(workAreas({screen}, {{}, Rect{0, 0, 1280, 775}, 1280, 800})[0], (Rect{0, 0, 1280, 775}));
    // Struts and the manager's area agree.
    EXPECT_EQ(workAreas({screen}, {{bottomPanel(0, 1279)}, Rect{0, 0, 1280, 770}, 1280, 800})[0], (Rect{0, 0, 1280, 770}));
    // With two displays the desktop-wide area would shorten both: only struts count.
    EXPECT_EQ(workAreas({{0, 0, 640, 800}, {640, 0, 640, 800}}, {{bottomPanel(0, 639)}, Rect{0, 0, 1280, 770}, 1280, 800})[1],
              (Rect{640, 0, 640, 800}));
}

TEST(WorkAreas, ShortStrutValuesAreRefused) {
    EXPECT_FALSE(strutFromPartial({0, 0, 0, 30}));
    EXPECT_FALSE(strutFromFull({0, 0}, 1280, 800));
}

}  // namespace
}  // namespace mossle
