/*
 * Rules out active windows that are absent, not full screen, the host's own or without area, then
 * compares the two windows' chosen displays.
 */
#include "FullScreenCover.h"

#include "ChooseDisplay.h"

namespace mossle {

bool fullScreenCoversPet(const std::vector<DisplayInfo>& displays, const Rect& pet, const std::optional<ActiveWindow>& active) {
    if (!active || !active->fullScreen || active->ownWindow) return false;
    if (active->bounds.width <= 0 || active->bounds.height <= 0) return false;
    return chooseDisplay(displays, active->bounds) == chooseDisplay(displays, pet);
}

}  // namespace mossle
