#pragma once
// When the pet hides: while the active window is full screen (a video, a game) on the pet's display, the pet
// must not sit on top of it.
#include <optional>
#include <vector>

#include "Geometry.h"

namespace mossle {

// The window that has the input focus, as the window manager reports it.
struct ActiveWindow {
    Rect bounds;  // desktop pixels
    bool fullScreen = false;
    bool ownWindow = false;  // the pet's or the panel's
};

// True when `active` is another application's full-screen window on the display the pet window belongs to.
bool fullScreenCoversPet(const std::vector<DisplayInfo>& displays, const Rect& pet, const std::optional<ActiveWindow>& active);

}  // namespace mossle
