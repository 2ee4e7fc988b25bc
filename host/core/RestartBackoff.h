#pragma once
// How long to wait before starting again something that ended by a fault (a page's renderer, the whole
// application): each fault soon after the previous start doubles the wait, up to a longest one; after a
// long enough healthy run the next fault starts from the first wait again.
#include <optional>

namespace mossle {

struct BackoffSettings {
    double firstSeconds = 0.5;
    double factor = 2;
    double longestSeconds = 60;
    // A run at least this long counts as healthy.
    double healthySeconds = 30;
};

class RestartBackoff {
public:
    explicit RestartBackoff(BackoffSettings settings = {}) : settings_(settings) {}

    // The thing (re)started at `now` (seconds, monotonic).
    void started(double now) { startedAt_ = now; }
    // It ended by a fault at `now`: the wait before the next start.
    double delayAfterFault(double now);
    // Faults in a row, each soon after the previous start (1 after the first fault of a healthy run).
    int faultsInARow() const { return faultsInARow_; }

private:
    BackoffSettings settings_;
    std::optional<double> startedAt_;
    int faultsInARow_ = 0;
};

}  // namespace mossle
