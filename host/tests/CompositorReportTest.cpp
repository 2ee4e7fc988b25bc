// Reports of the KWin script and the GNOME Shell extension: what is taken, and what is refused.
#include <gtest/gtest.h>

#include <string>

#include "core/CompositorReport.h"

namespace mossle {
namespace {

// A complete window object that the parser takes as it stands. The two helpers below edit it by
// plain text search, so it must keep its form: no spaces after colons, no comma or brace inside a
// value, and each key present once.
const std::string kWindow = R"({"id":3,"pid":4242,"x":900,"y":500,"width":697,"height":395,"normal":true,"fullScreen":false,"active":true})";

// Swaps the value of one field and wraps the window into a report. For "id" the key is found at
// position 1, the value starts at 1 + 2 + 3 = 6 (two quotes and a colon are the 3) and runs to the
// next comma or brace. The new value goes in as raw JSON, so a text has to bring its own quotes,
// as "\"3\"" does.
std::string withWindow(const std::string& field, const std::string& value) {
    std::string w = kWindow;
    const auto start = w.find("\"" + field + "\":") + field.size() + 3;
    // The last field, active, ends at the closing brace instead of a comma, hence both characters.
    const auto end = w.find_first_of(",}", start);
    return R"({"windows":[)" + w.replace(start, end - start, value) + "]}";
}

// Drops one field, key and value, so that the rest is still well-formed JSON and a refusal can
// only come from the field that is gone.
std::string without(const std::string& field) {
    std::string w = kWindow;
    const auto start = w.find("\"" + field + "\":");
    const auto end = w.find_first_of(",}", start);
    // The comma behind the field goes with it; the closing brace behind the last field has to
    // stay.
    w.erase(start, end - start + (w[end] == ',' ? 1 : 0));
    // Removing active, the last field, leaves the comma that stood before it directly in front of
    // the closing brace, which would be a syntax error.
    if (w[w.size() - 2] == ',') w.erase(w.size() - 2, 1);
    return R"({"windows":[)" + w + "]}";
}

TEST(CompositorReport, TakesWindowsAndPointer) {
    // Beyond the plain window this covers a fractional and negative x, a y of 0 and an unknown key
    // with nested content, which must not make the report fail.
    auto report = parseCompositorReport(R"({"windows":[)" + kWindow +
                                        R"(,{"id":9,"pid":1,"x":-10.5,"y":0,"width":160,"height":80,"normal":false,"fullScreen":true,"active":false}],)"
                                        R"("pointer":[1350,900],"extra":{"ignored":[1,2]}})");
    ASSERT_TRUE(report) << report.error();
    ASSERT_TRUE(report->windows);
    ASSERT_EQ(report->windows->size(), 2u);
    // The three flags at the end stand for normal, fullScreen and active, in that order; the two
    // windows carry opposite values, so a mix-up with normal shows.
    EXPECT_EQ((*report->windows)[0], (ReportedWindow{3, 4242, {900, 500, 697, 395}, true, false, true}));
    EXPECT_EQ((*report->windows)[1], (ReportedWindow{9, 1, {-10.5, 0, 160, 80}, false, true, false}));
    ASSERT_TRUE(report->pointer);
    EXPECT_EQ(report->pointer->x, 1350);
    EXPECT_EQ(report->pointer->y, 900);
}

// A missing list and an empty list are different answers: the first says nothing about windows,
// the second says there are none.
TEST(CompositorReport, EachPartIsOptional) {
    struct Case {
        const char* text;
        bool windows, pointer;
    } cases[] = {
        {R"({})", false, false},
        {R"({"pointer":[1,2]})", false, true},
        {R"({"windows":[]})", true, false},
    };
    for (const auto& c : cases) {
        auto report = parseCompositorReport(c.text);
        ASSERT_TRUE(report) << c.text << ": " << report.error();
        EXPECT_EQ(report->windows.has_value(), c.windows) << c.text;
        EXPECT_EQ(report->pointer.has_value(), c.pointer) << c.text;
        // Only looked at when a list is expected, since reading through an empty optional is
        // undefined.
        if (c.windows) EXPECT_TRUE(report->windows->empty());
    }
}

TEST(CompositorReport, RefusesWhatIsNotAReport) {
    // The brackets are balanced, 100 open and 100 closed, so the text is well-formed JSON.
    const std::string deep = std::string(100, '[') + std::string(100, ']');
    std::string many = R"({"windows":[)";
    // The loop runs up to and including the bound, which gives one window more than is allowed. A
    // comma goes before each one but the first.
    for (std::size_t i = 0; i <= kMaxReportedWindows; ++i) many += (i ? "," : "") + kWindow;
    many += "]}";
    // The padding alone has as many bytes as a whole report may have; the 10 characters of JSON
    // around it push the text over the bound. An unknown key is no reason to refuse, as the first
    // test shows, so the size is what decides here.
    std::string huge = R"({"pad":")" + std::string(kMaxCompositorReportBytes, 'a') + R"("})";
    struct Case {
        std::string name, text;
    } cases[] = {
        {"not JSON", "{windows"},
        {"empty text", ""},
        {"an array", "[]"},
        {"a string", R"("windows")"},
        {"nested too deep", deep},
        {"too large", huge},
        {"too many windows", many},
        {"windows not an array", R"({"windows":{}})"},
        {"a window not an object", R"({"windows":[5]})"},
        {"pointer with one number", R"({"pointer":[1]})"},
        {"pointer with three numbers", R"({"pointer":[1,2,3]})"},
        {"pointer as an object", R"({"pointer":{"x":1,"y":2}})"},
        {"pointer with a text", R"({"pointer":["1",2]})"},
        {"pointer beyond any desktop", R"({"pointer":[1e300,2]})"},
        {"id as a text", withWindow("id", "\"3\"")},
        {"id with a fraction", withWindow("id", "3.5")},
        {"id negative", withWindow("id", "-1")},
        {"id beyond 2^53", withWindow("id", "18446744073709551615")},
        {"pid beyond 32 bits", withWindow("pid", "4294967296")},
        {"x as a text", withWindow("x", "\"900\"")},
        {"x beyond any desktop", withWindow("x", "2e6")},
        {"y null", withWindow("y", "null")},
        {"width negative", withWindow("width", "-1")},
        {"height beyond any desktop", withWindow("height", "1e7")},
        {"normal as a number", withWindow("normal", "1")},
        {"fullScreen as a text", withWindow("fullScreen", "\"no\"")},
        {"active null", withWindow("active", "null")},
    };
    // Each text must come back as an error, not as a partly filled report: one bad window makes
    // the whole report fail.
    for (const auto& c : cases) EXPECT_FALSE(parseCompositorReport(c.text)) << c.name;
    // All nine fields are required; none is filled in with a default.
    for (const char* field : {"id", "pid", "x", "y", "width", "height", "normal", "fullScreen", "active"})
        EXPECT_FALSE(parseCompositorReport(without(field))) << "without " << field;
}

// Normal windows get layer 0 and the others a different one. windowSurfaces leaves out a window
// whose layer is not 0, so this mapping is what keeps panels from becoming surfaces.
TEST(CompositorReport, WindowsBecomeTheListSurfacesAreTakenFrom) {
    const std::vector<ReportedWindow> windows{
        {3, 10, {0, 0, 800, 600}, true, false, false},
        {4, 11, {0, 0, 1920, 30}, false, false, false},
    };
    const auto raw = rawWindowsOf(windows);
    ASSERT_EQ(raw.size(), 2u);
    EXPECT_EQ(raw[0].number, 3);
    EXPECT_EQ(raw[0].ownerPid, 10);
    EXPECT_EQ(raw[0].layer, 0);
    EXPECT_EQ(raw[0].bounds, (Rect{0, 0, 800, 600}));
    EXPECT_NE(raw[1].layer, 0);  // a panel is no surface to stand on
}

// The active window is found by its flag, not by its place in the list, and its frame is
// multiplied by the given scale: 960 x 540 at scale 2 gives 1920 x 1080.
TEST(CompositorReport, ActiveWindow) {
    const std::vector<ReportedWindow> windows{
        {3, 10, {0, 0, 800, 600}, true, false, false},
        {4, 99, {0, 0, 960, 540}, true, true, true},
    };
    // The second argument is the host's own pid. Here it is 10, while the active window belongs to
    // 99, so ownWindow is false.
    auto active = activeWindowOf(windows, 10, 2);
    ASSERT_TRUE(active);
    EXPECT_EQ(active->bounds, (Rect{0, 0, 1920, 1080}));
    EXPECT_TRUE(active->fullScreen);
    EXPECT_FALSE(active->ownWindow);
    // The same list seen by a host whose pid is 99: the active window is now its own.
    EXPECT_TRUE(activeWindowOf(windows, 99, 1)->ownWindow);
    // The one window left is normal but not active, so there is no result, although its pid equals
    // the host's.
    EXPECT_FALSE(activeWindowOf({windows[0]}, 10, 1));
}

}  // namespace
}  // namespace mossle

namespace mossle {
namespace {

// applyReport merges a report into the known facts and tells which parts differ from before. A
// part counts as changed by comparing its value, not because the report carries it.
TEST(CompositorReport, ChangesAReportBrings) {
    // The base window, active. Each copy below differs from it in a single field, so a case shows
    // what that field alone sets off.
    const ReportedWindow editor{3, 10, {0, 0, 800, 600}, true, false, true};
    ReportedWindow moved = editor;
    moved.frame.x = 50;
    ReportedWindow fullScreen = editor;
    fullScreen.fullScreen = true;
    ReportedWindow inactive = editor;
    inactive.active = false;
    const ReportedWindow other{4, 11, {10, 10, 400, 300}, true, false, false};
    // The three flags are the expected changes. A window that opens behind changes the list but
    // not the active window, because the active entry is equal before and after; losing the active
    // flag changes both.
    struct Case {
        const char* name;
        CompositorFacts before;
        CompositorReport report;
        bool windows, active, pointer;
    } cases[] = {
        {"the first list", {}, {std::vector{editor}, {}}, true, true, false},
        {"the same list again", {std::vector{editor}, {}}, {std::vector{editor}, {}}, false, false, false},
        {"another window opens behind", {std::vector{editor}, {}}, {std::vector{editor, other}, {}}, true, false, false},
        {"the active window moves", {std::vector{editor}, {}}, {std::vector{moved}, {}}, true, true, false},
        {"the active window goes full screen", {std::vector{editor}, {}}, {std::vector{fullScreen}, {}}, true, true, false},
        {"no window active any more", {std::vector{editor}, {}}, {std::vector{inactive}, {}}, true, true, false},
        {"a pointer alone keeps the list", {std::vector{editor}, {}}, {{}, Point{1, 2}}, false, false, true},
        {"the pointer where it was", {{}, Point{1, 2}}, {{}, Point{1, 2}}, false, false, false},
        {"the pointer moved", {{}, Point{1, 2}}, {{}, Point{1, 3}}, false, false, true},
    };
    for (auto& c : cases) {
        // applyReport writes into the facts it gets, and the state before is still needed for the
        // comparison below, so it works on a copy.
        CompositorFacts facts = c.before;
        const auto changes = applyReport(facts, c.report);
        EXPECT_EQ(changes.windows, c.windows) << c.name;
        EXPECT_EQ(changes.activeWindow, c.active) << c.name;
        EXPECT_EQ(changes.pointer, c.pointer) << c.name;
        // A report without a list leaves the known one as it was; it does not clear it.
        if (c.report.windows) EXPECT_EQ(facts.windows, c.report.windows) << c.name;
        else EXPECT_EQ(facts.windows, c.before.windows) << c.name;
    }
}

}  // namespace
}  // namespace mossle
