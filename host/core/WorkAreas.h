#pragma once
// Each display's work area: its bounds less the strips that panels and docks reserve along the edges of the
// whole screen (their struts, _NET_WM_STRUT_PARTIAL or _NET_WM_STRUT). A strut only shortens the displays
// its reserved strip overlaps, so a panel along the bottom of one monitor leaves the others whole. With a
// single display, the window manager's own work area (_NET_WORKAREA) is taken into account as well: some
// managers reserve room for panels of their own without struts.
#include <cstdint>
#include <optional>
#include <vector>

#include "Geometry.h"

namespace mossle {

// A strut in the screen's pixels: the width reserved at each edge of the whole screen, and along which part
// of that edge.
struct Strut {
    double left = 0, right = 0, top = 0, bottom = 0;
    double leftStartY = 0, leftEndY = 0, rightStartY = 0, rightEndY = 0;
    double topStartX = 0, topEndX = 0, bottomStartX = 0, bottomEndX = 0;
};

// From the 12 values of _NET_WM_STRUT_PARTIAL; none when there are fewer.
std::optional<Strut> strutFromPartial(const std::vector<std::uint32_t>& values);
// From the 4 values of _NET_WM_STRUT, which reserve along whole edges of a screen this large.
std::optional<Strut> strutFromFull(const std::vector<std::uint32_t>& values, double screenWidth, double screenHeight);

struct Reservations {
    std::vector<Strut> struts;
    std::optional<Rect> managerWorkArea;  // _NET_WORKAREA of the current desktop
    double screenWidth = 0;
    double screenHeight = 0;
};

// The work area of each display, given its bounds (in the screen's pixels).
std::vector<Rect> workAreas(const std::vector<Rect>& displayBounds, const Reservations& reservations);

}  // namespace mossle
