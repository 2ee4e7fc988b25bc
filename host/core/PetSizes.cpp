/*
 * Accepts only widths listed in kPetWidths and scales them by 440/360: 480 gives about 586.67.
 */
#include "PetSizes.h"

#include <algorithm>

namespace mossle {

std::optional<double> petHeightForWidth(std::uint32_t width) {
    if (std::find(kPetWidths.begin(), kPetWidths.end(), width) == kPetWidths.end()) return std::nullopt;
    return static_cast<double>(width) * 440.0 / 360.0;
}

}  // namespace mossle
