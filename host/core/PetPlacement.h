#pragma once
// Where the pet window and the pointer are at one moment: what a desktop snapshot and the click-through
// update on pointer motion both read before deciding.
#include <cstdint>
#include <vector>

#include "Geometry.h"
#include "HostServices.h"

namespace mossle {

struct PetPlacement {
    Point cursor;
    WindowGeometry window;  // desktop pixels
    double scale = 1;
    std::vector<DisplayInfo> displays;
    std::uint64_t displayId = 0;  // the display holding the window
};

// Reads the cursor, the pet window's geometry and scale and the displays, in that order (the first failure
// ends it), and finds the window's display.
Result<PetPlacement> readPetPlacement(HostServices& services);

}  // namespace mossle
