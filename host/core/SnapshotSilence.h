#pragma once
// When the pet page stops asking for desktop snapshots (its renderer frozen, or the host's main thread held up),
// the click-through decision the last snapshot applied stays on the window: with the pointer on the character
// then, the whole window keeps taking every click. So once no snapshot has been answered for a while, the host
// takes click-through over itself (the window takes the mouse only over the last silhouette), and hands it back
// with the next snapshot. The pet page asks at least once a second while it runs (a paused or covered pet), so
// the limit is well above that.
#include <optional>

namespace mossle {

class SnapshotSilence {
public:
    explicit SnapshotSilence(double limitSeconds) : limit_(limitSeconds) {}

    // A snapshot was answered at `now` (seconds, monotonic). True when the host had taken over: it hands back.
    bool answered(double now);
    // The page is gone (the window lets every click through until a new page answers): nothing to take over.
    void pageGone();
    // True once when no snapshot has been answered for the limit at `now`: the host takes over from here.
    bool takeOverAt(double now);
    bool tookOver() const { return tookOver_; }

private:
    double limit_;
    std::optional<double> lastAnswer_;
    bool tookOver_ = false;
};

}  // namespace mossle
