// Which presses close the open menu panel: everything but a press on the menu itself.
#include <gtest/gtest.h>

#include "core/PanelDismissal.h"

namespace mossle {
namespace {

TEST(PanelDismissal, APressClosesThePanelUnlessItLandsOnTheMenu) {
    // A panel window at (1000, 500), 380 × 300 device pixels, whose card covers its corner 160 × 196 and whose
    // open submenu sticks out to the card's right.
    const Rect window{1000, 500, 380, 300};
    const WindowShape card{{6, 2, 160, 196}, {166, 2, 132, 84}};
    struct Case {
        const char* name;
        int button;
        Point pointer;
        std::optional<WindowShape> input;
        bool closes;
    } cases[] = {
        {"left press on the card", 1, {1010, 510}, card, false},
        {"right press on the open submenu", 3, {1200, 550}, card, false},
        {"press on the window's transparent rest", 1, {1300, 750}, card, true},
        {"press just past the card's right edge, under the submenu", 1, {1166 + 50, 500 + 150}, card, true},
        {"press on the desktop", 1, {100, 100}, card, true},
        {"middle press elsewhere", 2, {100, 100}, card, true},
        {"press on the window's right edge (outside it)", 1, {1380, 510}, std::nullopt, true},
        {"before the page told its shape the whole window counts", 1, {1300, 750}, std::nullopt, false},
        {"the wheel elsewhere", 4, {100, 100}, card, false},
        {"an extra button elsewhere", 8, {100, 100}, card, false},
        {"no button", 0, {100, 100}, card, false},
    };
    for (const auto& c : cases) EXPECT_EQ(pressClosesPanel(c.button, c.pointer, window, c.input), c.closes) << c.name;
}

}  // namespace
}  // namespace mossle
