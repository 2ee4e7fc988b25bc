#pragma once
// The open menu panel closes as menus do: a mouse button pressed anywhere but on the menu itself, or the
// Escape key, whichever window has the focus.
#include <optional>

#include "Geometry.h"
#include "WindowShape.h"

namespace mossle {

// Whether a press at `pointer` (desktop pixels) closes the panel whose window covers `panelWindow` (desktop
// pixels) and catches the mouse inside `input` (device pixels from the window's corner; none: everywhere).
// The wheel and the extra buttons (4 and up) never close it.
bool pressClosesPanel(int button, Point pointer, const Rect& panelWindow, const std::optional<WindowShape>& input);

}  // namespace mossle
