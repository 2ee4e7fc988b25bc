/*
 * Computes the usable part of each display by starting from its full bounds and moving edges
 * inwards for every screen reservation that reaches it. Struts arrive as number lists in a long or
 * a short form, and both are brought to the same Strut record first. The answer has one rectangle
 * per display, in the order given.
 */
#include "WorkAreas.h"

#include <algorithm>

namespace mossle {

namespace {

// Absolute edges let a reservation move one side with a single min or max, without adjusting a
// size.
struct Edges {
    double left, top, right, bottom;
};

Edges edgesOf(const Rect& r) { return {r.x, r.y, r.right(), r.bottom()}; }

// Reservations that cross each other give a size of zero instead of a negative one.
Rect rectOf(const Edges& e) { return {e.left, e.top, std::max(0.0, e.right - e.left), std::max(0.0, e.bottom - e.top)}; }

// Whether the strip [x0, x1) × [y0, y1) overlaps the display (an area, not only an edge).
bool overlaps(const Edges& d, double x0, double x1, double y0, double y1) {
    return std::min(d.right, x1) > std::max(d.left, x0) && std::min(d.bottom, y1) > std::max(d.top, y0);
}

}  // namespace

// Four depths come first, then a start and end pair for each side; values after the twelfth are
// ignored.
std::optional<Strut> strutFromPartial(const std::vector<std::uint32_t>& v) {
    if (v.size() < 12) return std::nullopt;
    Strut s;
    s.left = v[0], s.right = v[1], s.top = v[2], s.bottom = v[3];
    s.leftStartY = v[4], s.leftEndY = v[5], s.rightStartY = v[6], s.rightEndY = v[7];
    s.topStartX = v[8], s.topEndX = v[9], s.bottomStartX = v[10], s.bottomEndX = v[11];
    return s;
}

std::optional<Strut> strutFromFull(const std::vector<std::uint32_t>& v, double screenWidth, double screenHeight) {
    if (v.size() < 4) return std::nullopt;
    Strut s;
    s.left = v[0], s.right = v[1], s.top = v[2], s.bottom = v[3];
    // The short form has no ranges, so each strut runs to the last coordinate: a width of 1920
    // ends at 1919. The starts keep Strut's own defaults.
    s.leftEndY = s.rightEndY = screenHeight - 1;
    s.topEndX = s.bottomEndX = screenWidth - 1;
    return s;
}

std::vector<Rect> workAreas(const std::vector<Rect>& displayBounds, const Reservations& reservations) {
    const double W = reservations.screenWidth, H = reservations.screenHeight;
    std::vector<Rect> areas;
    for (const Rect& bounds : displayBounds) {
        const Edges d = edgesOf(bounds);
        Edges area = d;
        // The end coordinates of a strut's range are inclusive.
        for (const Strut& s : reservations.struts) {
            // Depths count from the edge of the whole screen, not of the display. Struts on the
            // same side do not add up; the deepest wins.
            if (s.left > 0 && overlaps(d, 0, s.left, s.leftStartY, s.leftEndY + 1)) area.left = std::max(area.left, s.left);
            // With two 1920-wide displays side by side, W is 3840 and a right strut of 50 covers
            // 3790 to 3840, so only the second display shrinks.
            if (s.right > 0 && overlaps(d, W - s.right, W, s.rightStartY, s.rightEndY + 1)) area.right = std::min(area.right, W - s.right);
            if (s.top > 0 && overlaps(d, s.topStartX, s.topEndX + 1, 0, s.top)) area.top = std::max(area.top, s.top);
            if (s.bottom > 0 && overlaps(d, s.bottomStartX, s.bottomEndX + 1, H - s.bottom, H))
                area.bottom = std::min(area.bottom, H - s.bottom);
        }
        // The manager's area is a single rectangle and is used only with a single display, where
        // it can shrink the result further but never enlarge it.
        if (displayBounds.size() == 1 && reservations.managerWorkArea) {
            const Edges m = edgesOf(*reservations.managerWorkArea);
            area = {std::max(area.left, m.left), std::max(area.top, m.top), std::min(area.right, m.right), std::min(area.bottom, m.bottom)};
        }
        areas.push_back(rectOf(area));
    }
    return areas;
}

}  // namespace mossle
