#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Geometry.h"

namespace mossle {

// Smallest window (in window-server units) the character may stand on.
inline constexpr double kMinSurfaceWidth = 160;
inline constexpr double kMinSurfaceHeight = 80;

// The other applications' windows the character can stand on, front-most first, converted to desktop
// pixels. `windows` comes from the window server in its own order; `scales` are the platform's monitor
// scale factors (normally the same list as the displays' own scales).
std::vector<WindowSurface> windowSurfaces(const std::vector<RawWindow>& windows,
                                          std::int64_t ownPid,
                                          const std::vector<DisplayInfo>& displays,
                                          const std::vector<double>& scales,
                                          const std::string& idPrefix);

// Converts a rectangle in window-server units to desktop pixels using the first display whose logical
// rectangle holds its top-left corner; unchanged when no display does.
Rect toDesktopPixels(const Rect& r, const std::vector<DisplayInfo>& displays, const std::vector<double>& scales);

}  // namespace mossle
