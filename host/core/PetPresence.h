#pragma once
// Whether the pet window is on screen: the pet page asks for it once its scene is ready (`show_pet`), and a
// full-screen window on the pet's display hides it until that window leaves full screen or loses the focus.
// The window keeps its place while hidden, so it comes back where it was.

namespace mossle {

class PetPresence {
public:
    enum class Change { None, Show, Hide };

    // The page asked to show the pet.
    Change requestShown();
    // A full-screen window began or stopped covering the pet's display.
    Change setCovered(bool covered);

    bool requested() const { return requested_; }
    bool covered() const { return covered_; }
    bool visible() const { return requested_ && !covered_; }

private:
    Change towards(bool wasVisible) const;

    bool requested_ = false;
    bool covered_ = false;
};

}  // namespace mossle
