#pragma once
// The records the host answers with, as JSON with their keys in wire order.
#include <vector>

#include "Geometry.h"
#include "HostServices.h"

namespace mossle {

struct DesktopSnapshot {
    Point cursor;
    bool left = false;
    WindowGeometry window;
    double scale = 1;
    std::uint64_t displayId = 0;
    std::vector<DisplayInfo> displays;
};

Json toJson(const Rect& r);
Json toJson(const DisplayInfo& d);
Json toJson(const DesktopSnapshot& s);
Json toJson(const WindowSurface& s);
Json toJson(const std::vector<WindowSurface>& surfaces);

}  // namespace mossle
