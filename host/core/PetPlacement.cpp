/*
 * Gathers separate host readings into one placement, and returns the failing reading's error
 * instead of a partly filled one. The window's display is worked out last, from the same list that
 * the result carries.
 */
#include "PetPlacement.h"

#include "ChooseDisplay.h"

namespace mossle {

Result<PetPlacement> readPetPlacement(HostServices& services) {
    auto cursor = services.cursor();
    if (!cursor) return cursor.takeError();
    auto window = services.petGeometry();
    if (!window) return window.takeError();
    auto scale = services.petScale();
    if (!scale) return scale.takeError();
    auto displays = services.displays();
    if (!displays) return displays.takeError();

    PetPlacement placement;
    placement.cursor = *cursor;
    placement.window = *window;
    placement.scale = *scale;
    placement.displays = std::move(displays).value();
    const Rect windowRect{static_cast<double>(window->x), static_cast<double>(window->y),
                          static_cast<double>(window->width), static_cast<double>(window->height)};
    // Uses placement.displays because the local list has been moved from by now.
    placement.displayId = chooseDisplay(placement.displays, windowRect);
    return placement;
}

}  // namespace mossle
