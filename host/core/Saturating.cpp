/*
 * The three rounding functions first bring the double to a whole number and then pass it to
 * saturateToI32, which holds the NaN and range checks.
 */
#include "Saturating.h"

#include <cmath>
#include <limits>

namespace mossle {

std::int32_t saturateToI32(double value) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

std::int32_t roundHalfAwayToI32(double value) { return saturateToI32(std::round(value)); }
std::int32_t truncateToI32(double value) { return saturateToI32(std::trunc(value)); }
std::int32_t floorToI32(double value) { return saturateToI32(std::floor(value)); }

}  // namespace mossle
