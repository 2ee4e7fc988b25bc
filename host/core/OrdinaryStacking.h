#pragma once
// The pet window as an ordinary window in the stacking order ("always on top" off), though no window manager
// manages it. A manager puts a window it maps or raises on top of the windows it manages, which can leave an
// unmanaged window above all of them; and a click on the highest of them changes nothing the manager does. So
// the pet follows what the manager and the user do to the other windows:
// - a window that becomes the highest ordinary window by being mapped or raised over the one that was highest,
//   or that the user presses while it is the highest, covers the pet (the highest going away raises nothing);
// - the pet rises to the top of the ordinary windows (under pop-ups, panels and its own menu panel) when it is
//   shown, as a newly mapped window does, and when the user presses on it, as a clicked window does;
// - otherwise it keeps its place.
#include <cstdint>
#include <optional>
#include <vector>

#include "StackingPolicy.h"

namespace mossle {

class OrdinaryStacking {
public:
    // The pet was shown: on the next placement it goes on top of the ordinary windows.
    void raise() { raiseWanted_ = true; }
    // Forgets what it saw (the switch was on meanwhile): the next placement only looks.
    void forget();

    // `stack` as for `placeKept` (bottom to top, one `Own` entry); `pressed` is the top-level window the user
    // pressed the mouse on since the last call (0 for none). The answer is where the pet goes, or none when it
    // stays. The first call after `forget` (or construction) only notes what it sees, presses aside.
    std::optional<Restack> place(const std::vector<StackEntry>& stack, std::uint32_t pressed);

private:
    bool raiseWanted_ = false;
    bool seen_ = false;
    std::uint32_t lastHighest_ = 0;
    std::vector<std::uint32_t> lastOrdinary_;
};

}  // namespace mossle
