#pragma once
// Float to 32-bit integer conversions that never overflow: out-of-range values stick to the limits,
// NaN becomes 0.
#include <cstdint>

namespace mossle {

std::int32_t saturateToI32(double value);
// Nearest whole number, halves away from zero (10.5 -> 11, -10.5 -> -11), then saturated.
std::int32_t roundHalfAwayToI32(double value);
// Towards zero, then saturated.
std::int32_t truncateToI32(double value);
// Towards minus infinity, then saturated.
std::int32_t floorToI32(double value);

}  // namespace mossle
