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

// `cursor` is none when the cursor could not be read.
PanelPlacement placePanel(LogicalSize defaultSize, const std::optional<Point>& cursor,
                          const std::vector<DisplayInfo>& displays);

}  // namespace mossle
