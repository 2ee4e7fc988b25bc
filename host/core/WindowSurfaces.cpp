/*
 * Filters the raw window list down to usable surfaces and converts each one to desktop pixels,
 * keeping the input order. Size limits are tested before the conversion, in the units the windows
 * arrive in.
 */
#include "WindowSurfaces.h"

#include <algorithm>
#include <cmath>

namespace mossle {

Rect toDesktopPixels(const Rect& r, const std::vector<DisplayInfo>& displays, const std::vector<double>& scales) {
    // The lists may differ in length; a display without a matching scale is not considered.
    const std::size_t n = std::min(displays.size(), scales.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Rect& b = displays[i].bounds;
        const double s = scales[i];
        const double left = b.x / s;
        const double top = b.y / s;
        // Right and bottom edges are excluded, so a corner on a shared edge belongs to one
        // display. For a display at x 1920, 3840 wide, with scale 2, the logical range is 960 to
        // 2880, and a window at 1000 lands on 1920 + 2 * 40 = 2000.
        const bool inside = r.x >= left && r.x < left + b.width / s && r.y >= top && r.y < top + b.height / s;
        if (!inside) continue;
        return Rect{b.x + s * (r.x - left), b.y + s * (r.y - top), s * r.width, s * r.height};
    }
    return r;
}

std::vector<WindowSurface> windowSurfaces(const std::vector<RawWindow>& windows,
                                          std::int64_t ownPid,
                                          const std::vector<DisplayInfo>& displays,
                                          const std::vector<double>& scales,
                                          const std::string& idPrefix) {
    std::vector<WindowSurface> surfaces;
    for (const auto& w : windows) {
        if (w.ownerPid == ownPid || w.layer != 0 || !w.bounds) continue;
        const Rect& r = *w.bounds;
        // NaN would pass the size test below, because its comparisons are false.
        if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height))
            continue;
        if (r.width < kMinSurfaceWidth || r.height < kMinSurfaceHeight) continue;
        const Rect d = toDesktopPixels(r, displays, scales);
        surfaces.push_back(WindowSurface{idPrefix + std::to_string(w.number), d.x, d.y, d.width, d.height});
    }
    return surfaces;
}

}  // namespace mossle
