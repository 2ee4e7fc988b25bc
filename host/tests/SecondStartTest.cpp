// A second start: where its socket lives, where the running pet's menu opens, and what the running pet does.
#include <gtest/gtest.h>

#include "FakeHostServices.h"
#include "core/InstanceSocket.h"
#include "core/SecondStart.h"

namespace mossle {
namespace {

using testing::FakeHostServices;

// A 280-byte bitmap with the cells of a rectangle set (columns and rows inclusive).
std::string cells(int left, int top, int right, int bottom) {
    // The grid is 40 columns by 56 rows, each row 5 bytes, with the lowest bit of a byte as its
    // leftmost column. Cell (3, 7) is byte 5 * 7 + 0 = 35, bit 3, so that byte becomes 8.
    std::string bytes(280, '\0');
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column) bytes[5 * row + column / 8] |= static_cast<char>(1 << (column % 8));
    return bytes;
}

TEST(SecondStart, TheMenuOpensAtTheMiddleOfTheDrawnCharacter) {
    // A cell counts with its full area, so cell (3, 7) spans x 1030 to 1040 and y 470 to 480, with
    // its middle at (1035, 475). Columns 20 to 39 and rows 30 to 55 span 1200 to 1400 and 700 to
    // 960, which gives (1300, 830).
    const WindowGeometry pet{1000, 400, 400, 560};  // 10 × 10 desktop pixels per cell
    struct Case {
        const char* name;
        std::string projection;
        Point middle;
    } cases[] = {
        {"one cell", cells(3, 7, 3, 7), {1035, 475}},
        {"the lower right body", cells(20, 30, 39, 55), {1300, 830}},
        {"the whole grid", cells(0, 0, 39, 55), {1200, 680}},
        {"no silhouette yet: the window's middle", "", {1200, 680}},
        {"an empty mask: the window's middle", std::string(280, '\0'), {1200, 680}},
    };
    for (const auto& c : cases) {
        const Point middle = characterMiddle(c.projection, pet);
        EXPECT_DOUBLE_EQ(middle.x, c.middle.x) << c.name;
        EXPECT_DOUBLE_EQ(middle.y, c.middle.y) << c.name;
    }
}

TEST(SecondStart, TheRunningPetWavesAndOpensItsMenuThere) {
    FakeHostServices fake;
    SharedRuntimeState shared;
    (void)shared.update([](RuntimeState& s) { s.projection = cells(10, 10, 19, 29); });
    fake.pet = {1000, 400, 400, 560};
    fake.cursorValue = {5, 5};  // wherever the cursor is, the menu opens at the pet
    ASSERT_TRUE(greetSecondStart(fake, shared));
    // At least two events, so that the first and the last checked below are different ones; what
    // comes between them is left open.
    ASSERT_GE(fake.events.size(), 2u);
    EXPECT_EQ(fake.events[0].window, "pet");
    EXPECT_EQ(fake.events[0].event, "pet-command");
    EXPECT_EQ(fake.events[0].payload, (Json{{"type", "action"}, {"action", "wave"}}));
    EXPECT_TRUE(fake.panelVisible);
    // Columns 10 to 19 span x 1100 to 1200 and rows 10 to 29 span y 500 to 700, so the middle is
    // (1150, 600).
    EXPECT_EQ(fake.panelPosition, (std::pair<std::int32_t, std::int32_t>{1150, 600}));
    EXPECT_EQ(fake.events.back().event, "panel-open");

    fake.events.clear();
    fake.petExists = false;
    auto gone = greetSecondStart(fake, shared);
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error(), "桌宠窗口不存在");
    // The missing window has to be noticed before the wave is sent, or an event would be left
    // here.
    EXPECT_TRUE(fake.events.empty());
}

TEST(SecondStart, TheSocketLivesInTheDataDirectoryWhenItsPathFits) {
    EXPECT_EQ(instanceSocketPath("/home/ann/.local/share/Mossle", "/tmp", 1000), "/home/ann/.local/share/Mossle/mossle.socket");
    const std::string longFolder = "/home/ann/" + std::string(120, 'd');
    // As long as longFolder (130 bytes) and different only in the last character, so a name made
    // from a shortened path would give both folders the same socket.
    const std::string other = "/home/ann/" + std::string(119, 'd') + "e";
    const std::string path = instanceSocketPath(longFolder, "/tmp", 1000);
    EXPECT_EQ(path.rfind("/tmp/mossle-1000-", 0), 0u) << path;
    EXPECT_LE(path.size(), kMaxSocketPathBytes);
    EXPECT_EQ(path, instanceSocketPath(longFolder, "/tmp", 1000)) << "both starts find the same socket";
    EXPECT_NE(path, instanceSocketPath(other, "/tmp", 1000)) << "another data directory, another pet";
    EXPECT_NE(path, instanceSocketPath(longFolder, "/tmp", 1001)) << "another user";
}

}  // namespace
}  // namespace mossle
