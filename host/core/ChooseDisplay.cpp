/*
 * Picks a display in two passes: first by the area shared with the window, then, if no display
 * shares any, by distance from the window's centre.
 */
#include "ChooseDisplay.h"

#include <algorithm>

namespace mossle {

namespace {

double overlapArea(const Rect& a, const Rect& b) {
    // Clamped per axis, as two negative extents would otherwise multiply into a positive area.
    const double w = std::max(0.0, std::min(a.right(), b.right()) - std::max(a.x, b.x));
    const double h = std::max(0.0, std::min(a.bottom(), b.bottom()) - std::max(a.y, b.y));
    return w * h;
}

double squaredDistance(double cx, double cy, const Rect& b) {
    // Zero while the centre lies within the display's span: for a span from 0 to 100, a centre at
    // 150 gives 50. Squared distances rank the same as real ones, so no root is needed.
    const double dx = std::max({b.x - cx, 0.0, cx - b.right()});
    const double dy = std::max({b.y - cy, 0.0, cy - b.bottom()});
    return dx * dx + dy * dy;
}

}  // namespace

std::uint64_t chooseDisplay(const std::vector<DisplayInfo>& displays, const Rect& window) {
    if (displays.empty()) return 0;
    if (displays.size() == 1) return displays.front().id;

    const DisplayInfo* best = nullptr;
    double bestArea = -1;
    for (const auto& display : displays) {
        const double area = overlapArea(window, display.bounds);
        if (area >= bestArea) {  // ">=": the later display wins a tie
            bestArea = area;
            best = &display;
        }
    }
    if (bestArea > 0) return best->id;

    const double cx = window.x + window.width * 0.5;
    const double cy = window.y + window.height * 0.5;
    const DisplayInfo* nearest = nullptr;
    double nearestDistance = 0;
    for (const auto& display : displays) {
        const double d = squaredDistance(cx, cy, display.bounds);
        if (!nearest || d < nearestDistance) {  // "<": the earlier display wins a tie
            nearestDistance = d;
            nearest = &display;
        }
    }
    return nearest->id;
}

}  // namespace mossle
