#pragma once
// Tells a page that stopped answering from one that is only quiet. Two limits, both counted from the moment
// the page finished loading or last called the host:
// - `quietSeconds`, once the page has called the host since its load started: the pet page calls the host every
//   few seconds for as long as it runs (its desktop poll, its window list at least every ten seconds), so a pet
//   page silent that long is hung (its renderer stuck in a loop or on a wait that never ends, the pet on screen
//   frozen). A page that is quiet for hours by nature (the hidden panel) has no such limit: infinity.
// - `firstCallSeconds`, while the page has not called the host at all since its load started: every page of the
//   application asks the host for something as it starts, so a page that never does is cut off from it (its
//   host channel never came up) and nothing it shows will answer.
// Reported once per silence.
#include <optional>

namespace mossle {

class PageSilence {
public:
    PageSilence(double quietSeconds, double firstCallSeconds) : quiet_(quietSeconds), firstCall_(firstCallSeconds) {}

    // The page finished loading at `now` (seconds, monotonic): the silence counts from here.
    void loaded(double now) { lastHeard_ = now; }
    // The page is loading again, or its renderer ended: nothing counts until it has loaded, and its calls
    // from here on are the new load's.
    void unloaded() {
        lastHeard_.reset();
        calledSinceLoad_ = false;
    }
    // The page called the host at `now` (while loading too: a page's first calls often come before its load ends).
    void heard(double now) {
        calledSinceLoad_ = true;
        if (lastHeard_) lastHeard_ = now;
    }
    // True when the page has been silent for its limit at `now`; then false until it is heard or loaded again.
    bool hungAt(double now);

    // Whether the page has called the host since its load started (which limit applies).
    bool calledSinceLoad() const { return calledSinceLoad_; }
    // The limit that applies now, seconds.
    double limitSeconds() const { return calledSinceLoad_ ? quiet_ : firstCall_; }

private:
    double quiet_;
    double firstCall_;
    std::optional<double> lastHeard_;
    bool calledSinceLoad_ = false;
};

}  // namespace mossle
