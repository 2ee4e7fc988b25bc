/*
 * Decides by the button, then the window's bounds, then the input shape.
 */
#include "PanelDismissal.h"

namespace mossle {

bool pressClosesPanel(int button, Point pointer, const Rect& panelWindow, const std::optional<WindowShape>& input) {
    if (button < 1 || button > 3) return false;
    const double x = pointer.x - panelWindow.x, y = pointer.y - panelWindow.y;
    // The far edges are outside: with a width of 200, x = 200 closes the panel.
    const bool inWindow = x >= 0 && y >= 0 && x < panelWindow.width && y < panelWindow.height;
    if (!inWindow) return true;
    return input && !shapeContains(*input, x, y);
}

}  // namespace mossle
