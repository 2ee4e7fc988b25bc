#include "PanelPlacement.h"

#include <algorithm>

#include "Saturating.h"

namespace mossle {

std::optional<LogicalSize> panelDefaultSize(const std::string& page) {
    if (page == "menu") return LogicalSize{380, 300};
    if (page == "updates") return LogicalSize{360, 390};
    return std::nullopt;
}

namespace {

// `displays` must not be empty, and the result refers into it. A cursor outside all of them gets
// the first.
const DisplayInfo& displayUnder(const Point& cursor, const std::vector<DisplayInfo>& displays) {
    for (const auto& d : displays) {
        const Rect& b = d.bounds;
        // Right and bottom edges are exclusive, so a border shared by two displays belongs to one
        // only.
        if (b.x <= cursor.x && cursor.x < b.right() && b.y <= cursor.y && cursor.y < b.bottom()) return d;
    }
    return displays.front();
}

}  // namespace

PanelPlacement placePanel(LogicalSize defaultSize, const std::optional<Point>& cursor,
                          const std::vector<DisplayInfo>& displays, PanelSide side) {
    if (!cursor || displays.empty()) return PanelPlacement{defaultSize, std::nullopt, std::nullopt};

    const DisplayInfo& display = displayUnder(*cursor, displays);
    const Rect& work = display.workArea;
    const double scale = display.scale;
    const double width = std::min(defaultSize.width, std::max(120.0, (work.width - 8) / scale));
    const double height = std::min(defaultSize.height, std::max(100.0, (work.height - 8) / scale));
    double x = cursor->x, y = cursor->y;
    if (side == PanelSide::TurnsAtEdges) {
        // The window lies right of and below the cursor where it fits, else left of or above it: the card inside
        // then has its room on the cursor's side that the window extends to.
        if (x + width * scale > work.right()) x -= width * scale;
        if (y + height * scale > work.bottom()) y -= height * scale;
    }
    x = std::max(work.x, std::min(work.right() - width * scale, x));
    y = std::max(work.y, std::min(work.bottom() - height * scale, y));
    const auto position = std::make_pair(truncateToI32(x), truncateToI32(y));
    const Point anchor{(cursor->x - position.first) / scale, (cursor->y - position.second) / scale};
    return PanelPlacement{LogicalSize{width, height}, position, anchor};
}

}  // namespace mossle
