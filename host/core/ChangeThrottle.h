#pragma once
// Passes on a stream of change notices at most once per interval: the first change at once, later ones
// held back until the interval has passed since the last report, and always one report after the last
// change. Times are milliseconds of any monotonic clock.
#include <optional>

namespace mossle {

class ChangeThrottle {
public:
    explicit ChangeThrottle(double intervalMs) : intervalMs_(intervalMs) {}

    // A change happened at `now`: true when it is to be reported now; otherwise it is held back until
    // `heldUntil()`.
    bool changed(double now);
    // When the held-back change falls due, if one is held back.
    std::optional<double> heldUntil() const;
    // The time of `heldUntil()` has come: true when the held-back change is to be reported now.
    bool due(double now);

private:
    double intervalMs_;
    std::optional<double> lastReport_;
    bool held_ = false;
};

}  // namespace mossle
