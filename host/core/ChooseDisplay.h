#pragma once
#include <cstdint>
#include <vector>

#include "Geometry.h"

namespace mossle {

// The display a window belongs to: the one holding most of it (the later one on ties); a window on no
// display goes to the nearest display (the earlier one on ties). 0 when there are no displays.
std::uint64_t chooseDisplay(const std::vector<DisplayInfo>& displays, const Rect& window);

}  // namespace mossle
