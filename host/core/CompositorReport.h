#pragma once
// Reports of the compositor's desktop script (KWin) or shell extension (GNOME): where every visible window's
// frame is, which one is active and full screen, and where the pointer is. They arrive over the session bus
// and are untrusted like a page's message: the text is size- and depth-checked, then every field is checked
// for type and range before anything of it is used.
//
// The text is one JSON object, every key optional:
//   {"windows": [{"id": 7, "pid": 1234, "x": 0, "y": 0, "width": 640, "height": 480,
//                 "normal": true, "fullScreen": false, "active": true}, ...],
//    "pointer": [x, y]}
// `windows` lists only the windows shown on the current desktop, front-most first; every key of an entry is
// required. Coordinates are the compositor's (desktop pixels at scale 1). Other keys are ignored.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "FullScreenCover.h"
#include "Geometry.h"
#include "Result.h"

namespace mossle {

inline constexpr std::size_t kMaxCompositorReportBytes = 512 * 1024;
inline constexpr std::size_t kMaxReportedWindows = 1024;
// Beyond any real desktop; keeps every later sum of coordinates finite and exact.
inline constexpr double kMaxReportedCoordinate = 1'000'000;

struct ReportedWindow {
    std::int64_t id = 0;
    std::int64_t pid = 0;
    Rect frame;
    bool normal = true;  // a plain application window (not a panel, a menu or kept above the others)
    bool fullScreen = false;
    bool active = false;
    bool operator==(const ReportedWindow&) const = default;
};

struct CompositorReport {
    std::optional<std::vector<ReportedWindow>> windows;
    std::optional<Point> pointer;
};

// The one entry point for report texts.
Result<CompositorReport> parseCompositorReport(std::string_view text);

// What the host knows from the reports so far: each report replaces the parts it carries.
struct CompositorFacts {
    std::optional<std::vector<ReportedWindow>> windows;
    std::optional<Point> pointer;
};

struct ReportChanges {
    bool windows = false;       // the list differs in any way
    bool activeWindow = false;  // another window is active, or the active one moved, resized or changed full screen
    bool pointer = false;
};

ReportChanges applyReport(CompositorFacts& facts, CompositorReport report);

// The reported windows as the window list the surfaces are built from (front-most first, units unchanged).
std::vector<RawWindow> rawWindowsOf(const std::vector<ReportedWindow>& windows);

// The active window of a report in desktop pixels (`unitScale` desktop pixels per reported unit), or none.
std::optional<ActiveWindow> activeWindowOf(const std::vector<ReportedWindow>& windows, std::int64_t ownPid, double unitScale);

}  // namespace mossle
