#pragma once
// The six sizes of the pet window. Widths are logical pixels; the height keeps the 360 : 440 frame.
#include <array>
#include <cstdint>
#include <optional>

namespace mossle {

inline constexpr std::array<std::uint32_t, 6> kPetWidths{160, 320, 480, 640, 800, 1600};

// Logical height for one of the six widths (not rounded); nullopt for any other width.
std::optional<double> petHeightForWidth(std::uint32_t width);

}  // namespace mossle
