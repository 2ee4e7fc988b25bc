/*
 * Turns a compositor's JSON report into checked values, merges them into the known facts and
 * converts them to the host's own window types. Parsing is all or nothing: the first bad field
 * fails the whole report, so `applyReport` gets only complete ones. A part the report leaves out
 * stays unset and keeps its earlier facts. The change flags tell the caller which part really
 * differs.
 */
#include "CompositorReport.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "MessageLimits.h"

namespace mossle {

namespace {

using Json = nlohmann::json;

// Positions pass a negative `lowest` and sizes pass 0, so a window of zero width is accepted but
// one of width -1 is not.
Result<double> coordinate(const Json& value, const std::string& what, double lowest) {
    if (!value.is_number()) return fail(what + " is not a number");
    const double v = value.get<double>();
    if (!std::isfinite(v) || v < lowest || v > kMaxReportedCoordinate) return fail(what + " is out of range");
    return v;
}

// The parser keeps unsigned numbers apart from signed ones. A value above the signed 64-bit range
// would turn negative if read as signed, so it is compared as unsigned first. 5.0 is refused, as
// it is stored as a floating-point number. `highest` must not be negative, because it is cast to
// unsigned.
Result<std::int64_t> wholeNumber(const Json& value, const std::string& what, std::int64_t highest) {
    if (!value.is_number_integer()) return fail(what + " is not a whole number");
    const bool inRange = value.is_number_unsigned() ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(highest)
                                                    : value.get<std::int64_t>() >= 0 && value.get<std::int64_t>() <= highest;
    if (!inRange) return fail(what + " is out of range");
    return value.get<std::int64_t>();
}

Result<bool> flag(const Json& value, const std::string& what) {
    if (!value.is_boolean()) return fail(what + " is not a boolean");
    return value.get<bool>();
}

// The keys are all looked up first because `[]` on a constant JSON object requires the key to
// exist. `index` only serves to name the window in the error.
Result<ReportedWindow> window(const Json& entry, std::size_t index) {
    const std::string at = "window " + std::to_string(index);
    if (!entry.is_object()) return fail(at + " is not an object");
    for (const char* key : {"id", "pid", "x", "y", "width", "height", "normal", "fullScreen", "active"})
        if (!entry.contains(key)) return fail(at + " has no " + key);
    ReportedWindow w;
    // Up to 2^53 a double holds every whole number exactly. The 64-bit literal matters, as
    // shifting a 32-bit `int` that far is undefined.
    auto id = wholeNumber(entry["id"], at + " id", std::int64_t{1} << 53);
    if (!id) return id.takeError();
    auto pid = wholeNumber(entry["pid"], at + " pid", std::numeric_limits<std::int32_t>::max());
    if (!pid) return pid.takeError();
    auto x = coordinate(entry["x"], at + " x", -kMaxReportedCoordinate);
    if (!x) return x.takeError();
    auto y = coordinate(entry["y"], at + " y", -kMaxReportedCoordinate);
    if (!y) return y.takeError();
    auto width = coordinate(entry["width"], at + " width", 0);
    if (!width) return width.takeError();
    auto height = coordinate(entry["height"], at + " height", 0);
    if (!height) return height.takeError();
    auto normal = flag(entry["normal"], at + " normal");
    if (!normal) return normal.takeError();
    auto fullScreen = flag(entry["fullScreen"], at + " fullScreen");
    if (!fullScreen) return fullScreen.takeError();
    auto active = flag(entry["active"], at + " active");
    if (!active) return active.takeError();
    w.id = *id;
    w.pid = *pid;
    w.frame = Rect{*x, *y, *width, *height};
    w.normal = *normal;
    w.fullScreen = *fullScreen;
    w.active = *active;
    return w;
}

}  // namespace

Result<CompositorReport> parseCompositorReport(std::string_view text) {
    // Size and nesting are judged on the raw text, before the parser builds anything from it.
    if (text.size() > kMaxCompositorReportBytes) return fail("report too large");
    if (auto depth = checkJsonDepth(text); !depth) return depth.takeError();
    // With `false` the parser does not throw on bad input but returns a discarded value, which the
    // next line tests.
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) return fail("report is not valid JSON");
    if (!json.is_object()) return fail("report is not an object");

    CompositorReport report;
    // An empty array is not the same as a missing one: [] reports that there are no windows, while
    // a missing key says nothing about them.
    if (json.contains("windows")) {
        const Json& list = json["windows"];
        if (!list.is_array()) return fail("windows is not an array");
        if (list.size() > kMaxReportedWindows) return fail("too many windows");
        std::vector<ReportedWindow> windows;
        windows.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            auto w = window(list[i], i);
            if (!w) return w.takeError();
            windows.push_back(*w);
        }
        report.windows = std::move(windows);
    }
    if (json.contains("pointer")) {
        const Json& at = json["pointer"];
        if (!at.is_array() || at.size() != 2) return fail("pointer is not a pair of numbers");
        auto x = coordinate(at[0], "pointer x", -kMaxReportedCoordinate);
        if (!x) return x.takeError();
        auto y = coordinate(at[1], "pointer y", -kMaxReportedCoordinate);
        if (!y) return y.takeError();
        report.pointer = Point{*x, *y};
    }
    return report;
}

namespace {

// Points into the caller's list, so the result lasts only as long as that list is unchanged. Null
// stands both for no list and for a list without an active window.
const ReportedWindow* activeOf(const std::optional<std::vector<ReportedWindow>>& windows) {
    if (windows)
        for (const ReportedWindow& w : *windows)
            if (w.active) return &w;
    return nullptr;
}

}  // namespace

ReportChanges applyReport(CompositorFacts& facts, CompositorReport report) {
    ReportChanges changes;
    // The lists are compared element by element, so two differing windows that swap places count
    // as a change as well.
    if (report.windows && report.windows != facts.windows) {
        const ReportedWindow* before = activeOf(facts.windows);
        const ReportedWindow* after = activeOf(report.windows);
        changes.windows = true;
        // Set when an active window appears or goes away, or when the active entry differs from
        // the earlier one. If only another window changes, just `windows` is set. This has to come
        // before the move below, which ends the life of what `before` points to.
        changes.activeWindow = (before == nullptr) != (after == nullptr) || (before && after && *before != *after);
        facts.windows = std::move(report.windows);
    }
    // The first pointer ever reported counts as a change; after that, the same position again does
    // not.
    if (report.pointer && (!facts.pointer || facts.pointer->x != report.pointer->x || facts.pointer->y != report.pointer->y)) {
        changes.pointer = true;
        facts.pointer = report.pointer;
    }
    return changes;
}

std::vector<RawWindow> rawWindowsOf(const std::vector<ReportedWindow>& windows) {
    std::vector<RawWindow> raw;
    raw.reserve(windows.size());
    // Full-screen windows are listed too (as X11 lists them); the character never stands on one, as it hides.
    for (const ReportedWindow& w : windows) raw.push_back(RawWindow{w.id, w.pid, w.normal ? 0 : 8, w.frame});
    return raw;
}

// The first window marked active wins. At a scale of 1.5 a frame at 100, 200 sized 800 x 600
// becomes 150, 300 sized 1200 x 900. A scale of zero, below zero or NaN counts as 1, so the frame
// never collapses or flips.
std::optional<ActiveWindow> activeWindowOf(const std::vector<ReportedWindow>& windows, std::int64_t ownPid, double unitScale) {
    const double s = unitScale > 0 ? unitScale : 1;
    for (const ReportedWindow& w : windows) {
        if (!w.active) continue;
        return ActiveWindow{Rect{w.frame.x * s, w.frame.y * s, w.frame.width * s, w.frame.height * s}, w.fullScreen, w.pid == ownPid};
    }
    return std::nullopt;
}

}  // namespace mossle
