// Hiding the pet while another application's full-screen window is active on its display.
#include <gtest/gtest.h>

#include "core/FullScreenCover.h"
#include "core/PetPresence.h"

namespace mossle {
namespace {

// The displays meet at x = 1920, and each has a work area 40 px lower than its bounds.
const std::vector<DisplayInfo> kTwoDisplays{
    {0, {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 1},
    {1, {1920, 0, 2560, 1440}, {1920, 0, 2560, 1400}, 1},
};
// Ends at x = 1820, so it lies wholly on the first display.
const Rect kPetOnFirst{1500, 600, 320, 391};

TEST(FullScreenCover, Cases) {
    // The first flag marks a full-screen window, the second one that belongs to the application
    // itself. Only a sized full-screen window of another application on the pet's display counts
    // as covering.
    struct Case {
        const char* name;
        std::optional<ActiveWindow> active;
        bool covered;
    } cases[] = {
        {"no active window", std::nullopt, false},
        {"a normal window on the pet's display", ActiveWindow{{0, 0, 800, 600}, false, false}, false},
        {"a full-screen window on the pet's display", ActiveWindow{{0, 0, 1920, 1080}, true, false}, true},
        {"a full-screen window on the other display", ActiveWindow{{1920, 0, 2560, 1440}, true, false}, false},
        {"the application's own window", ActiveWindow{{0, 0, 1920, 1080}, true, true}, false},
        {"a full-screen window without a size", ActiveWindow{{0, 0, 0, 0}, true, false}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(fullScreenCoversPet(kTwoDisplays, kPetOnFirst, c.active), c.covered) << c.name;
}

TEST(FullScreenCover, APetLyingMostlyOnTheOtherDisplayIsNotCovered) {
    const Rect straddling{1800, 600, 320, 391};  // 120 px on the first display, 200 px on the second
    const ActiveWindow video{{0, 0, 1920, 1080}, true, false};
    EXPECT_FALSE(fullScreenCoversPet(kTwoDisplays, straddling, video));
    // Without the second display in the list, the first is the only one the pet can belong to, so
    // the same video now covers it.
    EXPECT_TRUE(fullScreenCoversPet({kTwoDisplays[0]}, straddling, video));
}

TEST(PetPresence, ShownOnlyOnceAskedAndNeverWhileCovered) {
    using Change = PetPresence::Change;
    PetPresence presence;
    EXPECT_EQ(presence.setCovered(true), Change::None);  // nothing shown yet
    EXPECT_EQ(presence.requestShown(), Change::None);    // asked while covered: waits
    EXPECT_FALSE(presence.visible());
    // The request made while covered was remembered, so uncovering is what finally shows the pet.
    EXPECT_EQ(presence.setCovered(false), Change::Show);
    // A repeated request reports Show although the pet is already visible, whereas repeating the
    // same covered state reports None.
    EXPECT_EQ(presence.requestShown(), Change::Show);    // asked again: shown again
    EXPECT_EQ(presence.setCovered(true), Change::Hide);
    EXPECT_EQ(presence.setCovered(true), Change::None);
    EXPECT_EQ(presence.setCovered(false), Change::Show);
    EXPECT_TRUE(presence.visible());
}

TEST(PetPresence, UncoveringANeverShownPetShowsNothing) {
    PetPresence presence;
    presence.setCovered(true);
    // Uncovering alone is not enough: without an earlier request there is nothing to bring back.
    EXPECT_EQ(presence.setCovered(false), PetPresence::Change::None);
    EXPECT_FALSE(presence.visible());
}

}  // namespace
}  // namespace mossle
