// Window shapes from the pages: decoding the rectangles (untrusted input), when a window is cut to them, and
// the two commands that hand them to the windows.
#include <gtest/gtest.h>

#include "FakeHostServices.h"
#include "core/CommandTable.h"
#include "core/WindowShape.h"

namespace mossle {
namespace {

using testing::FakeHostServices;

// The decoder's answer has two layers: the outer one says whether the input was valid, the inner
// optional whether there is a shape at all. Null is therefore a valid answer without a shape, not
// a failure.
TEST(WindowShape, DecodingAcceptsWholeRectanglesInsideTheSixteenBitRange) {
    struct Case {
        const char* name;
        const char* json;
        std::optional<WindowShape> shape;
    } accepted[] = {
        {"null: the whole window", "null", std::nullopt},
        {"no rectangle: nothing drawn", "[]", WindowShape{}},
        {"two rectangles", "[0, 0, 10, 2, 3, 2, 4, 1]", WindowShape{{0, 0, 10, 2}, {3, 2, 4, 1}}},
        {"whole numbers spelt as floats", "[1.0, 2e0, 3, 4]", WindowShape{{1, 2, 3, 4}}},
        {"up to the last coordinate", "[0, 32766, 32767, 1]", WindowShape{{0, 32766, 32767, 1}}},
    };
    // In the row for the last coordinate both far edges land exactly on the limit: 0 + 32767
    // across and 32766 + 1 down, each 32767.
    for (const auto& c : accepted) {
        auto decoded = decodeWindowShape(Json::parse(c.json));
        ASSERT_TRUE(decoded) << c.name;
        EXPECT_EQ(*decoded, c.shape) << c.name;
    }
    // Position and size may each be in range while their sum is not: 32767 + 1 = 32768 and 32000 +
    // 800 = 32800 both pass 32767. The value 4294967297 is 2^32 + 1, which would turn into a
    // harmless-looking 1 if it were cut to 32 bits before the range check.
    const char* refused[] = {
        "{}", "\"0,0,1,1\"", "[0, 0, 1]", "[0, 0, 1, 1, 2]", "[0, 0, 0, 1]", "[0, 0, 1, 0]", "[-1, 0, 1, 1]",
        "[0, 0, 1.5, 1]", "[0, 0, 32768, 1]", "[32767, 0, 1, 1]", "[0, 32000, 1, 800]", "[0, 0, \"1\", 1]",
        "[0, 0, null, 1]", "[[0, 0, 1, 1]]", "[0, 0, 1e300, 1]", "[0, 0, 4294967297, 1]",
    };
    // Every string here is valid JSON, so parsing succeeds and the refusal comes from the decoder
    // itself.
    for (const char* json : refused) {
        auto decoded = decodeWindowShape(Json::parse(json));
        ASSERT_FALSE(decoded) << json;
        EXPECT_EQ(decoded.error(), "形状无效") << json;
    }
    Json tooMany = Json::array();
    // The loop runs up to and including the limit, which gives one rectangle too many. Each round
    // appends four numbers to the flat array, and every rectangle is valid alone, so only their
    // count can be refused.
    for (std::size_t i = 0; i <= kMaxShapeRects; ++i) tooMany.insert(tooMany.end(), {0, 0, 1, 1});
    EXPECT_FALSE(decodeWindowShape(tooMany)) << "more rectangles than any silhouette has";
}

// A rectangle at 10 with width 5 covers 10 up to but not including 15, so 14.9 is inside and 15 is
// outside. Rectangles that touch thus never both claim the shared edge.
TEST(WindowShape, ContainsItsRectanglesWithoutTheirRightAndBottomEdges) {
    const WindowShape shape{{10, 10, 5, 5}, {20, 0, 1, 1}};
    struct Case {
        double x, y;
        bool inside;
    } cases[] = {{10, 10, true}, {14.9, 14.9, true}, {15, 12, false}, {12, 15, false}, {9.9, 12, false},
                 {20, 0, true}, {20.5, 0.5, true}, {21, 0, false}, {0, 0, false}};
    for (const auto& c : cases) EXPECT_EQ(shapeContains(shape, c.x, c.y), c.inside) << c.x << "," << c.y;
    EXPECT_FALSE(shapeContains({}, 0, 0));
}

// The first argument says whether a compositing manager runs. An absent shape and an empty one
// must stay distinct: the first leaves the window whole, the second shows none of it.
TEST(WindowShape, WindowsAreCutOnlyWithoutACompositingManager) {
    const WindowShape drawn{{1, 2, 3, 4}};
    EXPECT_EQ(boundingShapeFor(true, drawn), std::nullopt) << "composited: whole, so soft edges show";
    EXPECT_EQ(boundingShapeFor(false, drawn), drawn);
    EXPECT_EQ(boundingShapeFor(false, std::nullopt), std::nullopt) << "nothing sent yet: whole";
    EXPECT_EQ(boundingShapeFor(false, WindowShape{}), WindowShape{}) << "nothing drawn: nothing shown";
}

// The table is declared last because members are built in order and it needs the other two. Each
// test gets a new fixture, so no shape carries over from another test.
class ShapeCommandsTest : public ::testing::Test {
protected:
    FakeHostServices fake;
    SharedRuntimeState shared;
    CommandTable table{fake, shared};
};

TEST_F(ShapeCommandsTest, ShapesReachTheirWindowAndFailuresChangeNothing) {
    struct Case {
        const char* command;
        // Pointers to members let one loop body check either window: each row names the fields of
        // the fake that its command has to change or obey.
        std::optional<WindowShape> FakeHostServices::*shape;
        bool FakeHostServices::*exists;
        const char* missing;
    } cases[] = {
        {"set_pet_shape", &FakeHostServices::petShape, &FakeHostServices::petExists, "桌宠窗口不存在"},
        {"set_panel_shape", &FakeHostServices::panelShape, &FakeHostServices::panelExists, "设置窗口不存在"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(table.invoke(c.command, {{"rects", {0, 0, 4, 4, 4, 1, 2, 2}}})) << c.command;
        EXPECT_EQ(fake.*c.shape, (WindowShape{{0, 0, 4, 4}, {4, 1, 2, 2}})) << c.command;

        // A width of 0 makes the rectangle invalid. The shape set just before must survive this
        // call and the next one, which leaves out the argument altogether.
        auto bad = table.invoke(c.command, {{"rects", {0, 0, 0, 4}}});
        ASSERT_FALSE(bad) << c.command;
        EXPECT_EQ(bad.error(), "形状无效");
        EXPECT_FALSE(table.invoke(c.command, Json::object())) << c.command << ": rects are required";
        EXPECT_EQ(fake.*c.shape, (WindowShape{{0, 0, 4, 4}, {4, 1, 2, 2}})) << c.command << ": kept after a refusal";

        // Null is a valid shape, so with the window gone the missing window is the only possible
        // reason for the refusal.
        fake.*c.exists = false;
        auto gone = table.invoke(c.command, {{"rects", nullptr}});
        ASSERT_FALSE(gone) << c.command;
        EXPECT_EQ(gone.error(), c.missing);
        // The window has to exist again before the last call, which expects success.
        fake.*c.exists = true;

        ASSERT_TRUE(table.invoke(c.command, {{"rects", nullptr}})) << c.command;
        EXPECT_EQ(fake.*c.shape, std::nullopt) << c.command << ": null makes the window whole again";
    }
}

TEST_F(ShapeCommandsTest, CompositorRunningAnswersWhatTheDesktopSays) {
    // Both answers are tried, so a command with a fixed reply would fail.
    for (bool running : {true, false}) {
        fake.compositing = running;
        EXPECT_EQ(*table.invoke("compositor_running", Json::object()), running);
    }
}

}  // namespace
}  // namespace mossle
