// Click-through decided as the pointer moves, between two snapshots.
#include <gtest/gtest.h>

#include "FakeHostServices.h"
#include "core/ClickThroughUpdate.h"

namespace mossle {
namespace {

using testing::FakeHostServices;

struct PointerClickThrough : ::testing::Test {
    FakeHostServices fake;
    SharedRuntimeState shared;

    // Stores the mask straight in the shared state, without going through a command, so these
    // tests depend on the pointer path alone.
    void SetUp() override {
        fake.pet = {100, 200, 400, 560};  // 10 x 10 pixels per cell
        std::string bits(kMaskBytes, '\0');
        // Byte 5 * 30 + 2 = 152, bit 4.
        bits[5 * 30 + 20 / 8] |= static_cast<char>(1 << (20 % 8));  // cell (20, 30) is the character
        ASSERT_TRUE(shared.update([&](RuntimeState& s) { s.projection = bits; }));
    }
    // Moves the fake cursor and runs one decision; the status is handed back so that a test can
    // check failures too.
    Status moveTo(double x, double y) {
        fake.cursorValue = {x, y};
        return updateClickThroughAtCursor(fake, shared);
    }
};

// The points fall in cells (0, 0), (20, 30) and (21, 30). The first decision counts as a change
// because nothing has been applied before it.
TEST_F(PointerClickThrough, FollowsThePointerOverTheCharacterAndOffIt) {
    ASSERT_TRUE(moveTo(105, 205));
    EXPECT_EQ(fake.petIgnoresMouse, true);
    ASSERT_TRUE(moveTo(305, 505));  // cell (20, 30)
    EXPECT_EQ(fake.petIgnoresMouse, false);
    ASSERT_TRUE(moveTo(315, 505));
    EXPECT_EQ(fake.petIgnoresMouse, true);
    EXPECT_EQ(fake.ignoreChanges, 3);
}

TEST_F(PointerClickThrough, ChangesTheWindowOnlyWhenTheDecisionChanges) {
    ASSERT_TRUE(moveTo(105, 205));
    ASSERT_TRUE(moveTo(115, 215));
    // Left of and above the window, where the decision is still to ignore the mouse, so no second
    // change is made.
    ASSERT_TRUE(moveTo(5, 5));
    EXPECT_EQ(fake.ignoreChanges, 1);
}

TEST_F(PointerClickThrough, SharesTheLastAppliedValueWithTheSnapshot) {
    ASSERT_TRUE(moveTo(105, 205));
    bool applied = false;
    ASSERT_TRUE(shared.update([&](RuntimeState& s) { applied = s.clickThrough == true; }));
    EXPECT_TRUE(applied);
    // Cells become 12 pixels wide, yet (105, 205) stays in cell (0, 0): the decision is the same
    // and the new size alone causes the second change.
    fake.pet.width = 480;  // a size change applies the value once more
    ASSERT_TRUE(moveTo(105, 205));
    EXPECT_EQ(fake.ignoreChanges, 2);
}

TEST_F(PointerClickThrough, NeverIgnoresTheMouseDuringADrag) {
    ASSERT_TRUE(shared.update([](RuntimeState& s) { s.dragging = true; }));
    // Far outside the window, where the mouse would be ignored without the drag.
    ASSERT_TRUE(moveTo(2000, 2000));
    EXPECT_EQ(fake.petIgnoresMouse, false);
}

// A value that could not be applied must not be recorded as applied, or the second move would see
// no change and skip the window.
TEST_F(PointerClickThrough, FailuresLeaveTheStateForTheNextTry) {
    fake.failing["setPetIgnoresMouse"] = "no window";
    auto failed = moveTo(105, 205);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "no window");
    fake.failing.clear();
    ASSERT_TRUE(moveTo(105, 205));
    EXPECT_EQ(fake.petIgnoresMouse, true);

    fake.failing["cursor"] = "the X connection is broken";
    // This point is on the character and would turn ignoring off, but with no cursor position the
    // window keeps its last setting.
    EXPECT_FALSE(moveTo(305, 505));
    EXPECT_EQ(fake.petIgnoresMouse, true);
}

// A missing pet window counts as success here, while desktop_snapshot reports it as an error.
TEST_F(PointerClickThrough, DoesNothingWithoutAPetWindow) {
    fake.petExists = false;
    EXPECT_TRUE(moveTo(105, 205));
    EXPECT_EQ(fake.ignoreChanges, 0);
}

}  // namespace
}  // namespace mossle
