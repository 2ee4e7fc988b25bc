// sway's GET_TREE answer: which views are shown, their frames, their order and their states.
#include <gtest/gtest.h>

#include <string>

#include "core/SwayIpcFrames.h"
#include "core/SwayTree.h"

namespace mossle {
namespace {

std::string rect(int x, int y, int w, int h) {
    return R"({"x":)" + std::to_string(x) + R"(,"y":)" + std::to_string(y) + R"(,"width":)" + std::to_string(w) + R"(,"height":)" +
           std::to_string(h) + "}";
}

// Position and pid follow from the id, so results can be traced back: view 5 is at x 50 with pid
// 105. The extra text comes after the default fields and may repeat one of them; the tests count
// on the later value winning, as with "focused":true after "focused":false.
std::string view(int id, int y, const std::string& extra = "") {
    return R"({"id":)" + std::to_string(id) + R"(,"type":"con","pid":)" + std::to_string(100 + id) + R"(,"visible":true,"rect":)" +
           rect(10 * id, y, 600, 400) + R"(,"deco_rect":)" + rect(0, 0, 600, 25) + R"(,"fullscreen_mode":0,"focused":false)" + extra +
           R"(,"nodes":[],"floating_nodes":[]})";
}

// Tiled views go into nodes and floating ones into floating_nodes, the two lists from which the
// stacking order is worked out.
std::string workspace(const std::string& tiled, const std::string& floating, bool visible = true) {
    return R"({"id":50,"type":"workspace","visible":)" + std::string(visible ? "true" : "false") + R"(,"rect":)" + rect(0, 0, 1280, 800) +
           R"(,"nodes":[)" + tiled + R"(],"floating_nodes":[)" + floating + "]}";
}

// Builds the levels root, output, workspace. Each tree also carries sway's internal __i3 output,
// whose scratchpad holds an invisible floating window with id 90, so each test that lists the
// windows also checks that it is left out.
std::string tree(const std::string& workspaces) {
    return R"({"id":1,"type":"root","rect":)" + rect(0, 0, 1280, 800) +
           R"(,"nodes":[{"id":2,"type":"output","name":"__i3","nodes":[{"id":3,"type":"workspace","name":"__i3_scratch","nodes":[],"floating_nodes":[)" +
           R"({"id":90,"type":"floating_con","pid":7,"visible":false,"rect":)" + rect(0, 0, 600, 400) + R"(,"deco_rect":)" + rect(0, 0, 600, 25) +
           R"(}]}]},{"id":4,"type":"output","name":"HEADLESS-1","nodes":[)" + workspaces + "]}]}";
}

TEST(SwayTree, ViewsFrontMostFirstWithTheirTitleBars) {
    // Tiled 5 and 6, floating 7 and 8 on the visible workspace, and 9 on a hidden one. View 9 says
    // "visible":true of itself, so it can only be dropped because of its workspace.
    const std::string text = tree(workspace(view(5, 300) + "," + view(6, 100, R"(,"focused":true)"),
                                            view(7, 200) + "," + view(8, 250)) +
                                  "," + workspace(view(9, 100), "", false));
    auto windows = parseSwayTree(text);
    ASSERT_TRUE(windows) << windows.error();
    std::vector<std::int64_t> ids;
    for (const auto& w : *windows) ids.push_back(w.id);
    // Floating views over tiled ones, the last floating one on top; the scratchpad and hidden workspaces left out.
    EXPECT_EQ(ids, (std::vector<std::int64_t>{8, 7, 5, 6}));
    // View 5 itself is at y 300 and 400 high. The title bar's 25 pixels move the top up to 275 and
    // make the height 425.
    EXPECT_EQ((*windows)[2].frame, (Rect{50, 275, 600, 425}));  // the 25-pixel title bar above the view
    EXPECT_EQ((*windows)[2].pid, 105);
    // Index 3 is view 6, the one whose extra text sets focused.
    EXPECT_TRUE((*windows)[3].active);
    EXPECT_FALSE((*windows)[2].active);
}

// View 6 comes second among the tiled views and would be listed after 5; being full-screen puts it
// first. Its deco_rect is still 25 high but must not be added, or the frame would start at y -25.
TEST(SwayTree, AFullScreenViewComesFirstWithoutTitleBar) {
    auto windows = parseSwayTree(tree(workspace(view(5, 300) + "," + view(6, 0, R"(,"fullscreen_mode":1)"), "")));
    ASSERT_TRUE(windows) << windows.error();
    ASSERT_EQ(windows->size(), 2u);
    EXPECT_EQ((*windows)[0].id, 6);
    EXPECT_TRUE((*windows)[0].fullScreen);
    EXPECT_EQ((*windows)[0].frame, (Rect{60, 0, 600, 400}));
}

TEST(SwayTree, NestedContainersAndHiddenTabs) {
    // The tabbed container is only a level to walk through: it has no pid and must not be listed
    // itself. Of its two tabs only the one in front is visible.
    const std::string split = R"({"id":20,"type":"con","layout":"tabbed","nodes":[)" + view(5, 300) + "," +
                              view(6, 300, R"(,"visible":false)") + R"(],"floating_nodes":[]})";
    auto windows = parseSwayTree(tree(workspace(split, "")));
    ASSERT_TRUE(windows) << windows.error();
    ASSERT_EQ(windows->size(), 1u);
    EXPECT_EQ((*windows)[0].id, 5);
}

TEST(SwayTree, RefusesWhatSwayWouldNotSend) {
    // The brackets balance, so this is well-formed JSON and does not repeat the case above it in
    // the table.
    const std::string deep = std::string(100, '[') + std::string(100, ']');
    // The oversized text has a pad as long as the whole limit, so the 10 characters around it put
    // it over. The view cases each spoil one field of an otherwise good tree, and that one field
    // is enough to refuse the whole answer.
    struct Case {
        std::string name, text;
    } cases[] = {
        {"not JSON", "{"},
        {"nested too deep", deep},
        {"too large", R"({"pad":")" + std::string(kMaxSwayTreeBytes, 'a') + R"("})"},
        {"nodes not an array", R"({"nodes":{}})"},
        {"a node not an object", R"({"nodes":[1]})"},
        {"pid as a text", tree(workspace(view(5, 0, R"(,"pid":"5")"), ""))},
        {"pid negative", tree(workspace(view(5, 0, R"(,"pid":-5)"), ""))},
        {"visible as a number", tree(workspace(view(5, 0, R"(,"visible":1)"), ""))},
        {"rect missing a field", tree(workspace(view(5, 0, R"(,"rect":{"x":1,"y":2,"width":3})"), ""))},
        {"rect beyond any desktop", tree(workspace(view(5, 0, R"(,"rect":)" + rect(0, 0, 600, 20000000)), ""))},
        {"deco_rect a list", tree(workspace(view(5, 0, R"(,"deco_rect":[])"), ""))},
        {"fullscreen_mode a text", tree(workspace(view(5, 0, R"(,"fullscreen_mode":"1")"), ""))},
        {"focused a text", tree(workspace(view(5, 0, R"(,"focused":"yes")"), ""))},
    };
    for (const auto& c : cases) EXPECT_FALSE(parseSwayTree(c.text)) << c.name;
}

TEST(SwayIpcFrames, SplitFramesAreJoinedAndForeignStreamsRefused) {
    const std::string frames = encodeSwayMessage(kSwayGetTree, "[1]") + encodeSwayMessage(kSwayEventBit | 3, "");
    SwayFrameReader reader;
    std::vector<SwayMessage> got;
    for (char byte : frames) {  // one byte at a time: every split point
        reader.append(std::string_view(&byte, 1));
        // One append may complete more than one message, so the reader is emptied before the next
        // byte. next() has three outcomes: an error, success without a message while bytes are
        // still lacking, and a message.
        for (;;) {
            auto message = reader.next();
            ASSERT_TRUE(message) << message.error();
            if (!*message) break;
            got.push_back(**message);
        }
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].type, kSwayGetTree);
    EXPECT_EQ(got[0].payload, "[1]");
    EXPECT_EQ(got[1].type, kSwayEventBit | 3);
    EXPECT_EQ(got[1].payload, "");

    SwayFrameReader foreign;
    // Eight bytes are fewer than a whole header (6 of magic, 4 of length, 4 of type), so the wrong
    // start is refused without waiting for the rest.
    foreign.append("HTTP/1.1");
    EXPECT_FALSE(foreign.next());
    SwayFrameReader oversized;
    std::string header = encodeSwayMessage(kSwayGetTree, "");
    const auto length = static_cast<std::uint32_t>(kMaxSwayFramePayload + 1);
    // The length follows the 6 bytes of magic, in the machine's own byte order, so the integer's
    // bytes are copied in as they are.
    header.replace(6, 4, reinterpret_cast<const char*>(&length), 4);
    // Only the header is given. The announced length alone must be refused, before any payload is
    // collected.
    oversized.append(header);
    EXPECT_FALSE(oversized.next());
}

}  // namespace
}  // namespace mossle
