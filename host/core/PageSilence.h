#pragma once
// Tells a page that stopped answering from one that is only quiet. The pet page calls the host every few
// seconds for as long as it runs (its desktop poll, its window list at least every ten seconds); a page that
// has made no call for `limitSeconds` since it loaded is taken as hung: its renderer is stuck in a loop or on
// a wait that never ends, and the pet on screen is frozen. Reported once per silence.
#include <optional>

namespace mossle {

class PageSilence {
public:
    explicit PageSilence(double limitSeconds) : limit_(limitSeconds) {}

    // The page finished loading at `now` (seconds, monotonic): the silence counts from here.
    void loaded(double now) { lastHeard_ = now; }
    // The page is loading again, or its renderer ended: nothing counts until it has loaded.
    void unloaded() { lastHeard_.reset(); }
    // The page called the host at `now`.
    void heard(double now) {
        if (lastHeard_) lastHeard_ = now;
    }
    // True when the page has been silent for the limit at `now`; then false until it is heard or loaded again.
    bool hungAt(double now);

    double limitSeconds() const { return limit_; }

private:
    double limit_;
    std::optional<double> lastHeard_;
};

}  // namespace mossle
