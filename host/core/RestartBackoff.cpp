/*
 * Computes the wait from the number of faults in a row; with the defaults 0.5, 1, 2 and so on,
 * capped at 60 from the eighth.
 */
#include "RestartBackoff.h"

#include <algorithm>
#include <cmath>

namespace mossle {

double RestartBackoff::delayAfterFault(double now) {
    const bool healthyRun = startedAt_ && now - *startedAt_ >= settings_.healthySeconds;
    faultsInARow_ = healthyRun ? 1 : faultsInARow_ + 1;
    const double delay = settings_.firstSeconds * std::pow(settings_.factor, faultsInARow_ - 1);
    return std::min(delay, settings_.longestSeconds);
}

}  // namespace mossle
