/*
 * Keeps the time of the last report and whether a change is pending. With a 15 ms interval,
 * changes at 0, 5 and 9 give reports at 0 and 15.
 */
#include "ChangeThrottle.h"

namespace mossle {

bool ChangeThrottle::changed(double now) {
    if (!held_ && (!lastReport_ || now - *lastReport_ >= intervalMs_)) {
        lastReport_ = now;
        return true;
    }
    held_ = true;
    return false;
}

std::optional<double> ChangeThrottle::heldUntil() const {
    if (!held_) return std::nullopt;
    return lastReport_.value_or(0) + intervalMs_;
}

bool ChangeThrottle::due(double now) {
    const auto until = heldUntil();
    if (!until || now < *until) return false;
    held_ = false;
    lastReport_ = now;
    return true;
}

}  // namespace mossle
