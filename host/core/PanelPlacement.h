#pragma once
// Where and how large the menu panel opens: at the cursor, inside the work area of the display under it.
#include <optional>
#include <string>
#include <vector>

#include "Geometry.h"

namespace mossle {

struct LogicalSize {
    double width = 0;
    double height = 0;
};

// "menu" 380 x 300, "updates" 360 x 390; nullopt for any other page name.
std::optional<LogicalSize> panelDefaultSize(const std::string& page);

struct PanelPlacement {
    LogicalSize size;                   // logical pixels
    std::optional<std::pair<std::int32_t, std::int32_t>> position;  // desktop pixels; none: stay put
    // Where the cursor is inside the placed window, in logical pixels from its top-left corner: the page puts
    // its menu card's corner there. None when the panel is not placed.
    std::optional<Point> anchor;
};

// Where the window goes from the cursor: its top-left corner at the cursor, moved just inside the work area
// (the update page), or turned to the cursor's left or top where it does not fit to its right or below (the
// menu, whose card's corner goes to the cursor: a menu near the screen's right edge opens to the left of the
// cursor, not 300 pixels away from it).
enum class PanelSide { KeptInside, TurnsAtEdges };

// The side rule of a page: the menu turns at the edges.
inline PanelSide panelSideFor(const std::string& page) { return page == "menu" ? PanelSide::TurnsAtEdges : PanelSide::KeptInside; }

// `cursor` is none when the cursor could not be read.
PanelPlacement placePanel(LogicalSize defaultSize, const std::optional<Point>& cursor,
                          const std::vector<DisplayInfo>& displays, PanelSide side = PanelSide::KeptInside);

}  // namespace mossle
