#include "PetPresence.h"

namespace mossle {

PetPresence::Change PetPresence::towards(bool wasVisible) const {
    if (visible() == wasVisible) return Change::None;
    return visible() ? Change::Show : Change::Hide;
}

PetPresence::Change PetPresence::requestShown() {
    const bool was = visible();
    requested_ = true;
    // Asked again while already visible: shown again (the shell's show also brings back a window hidden
    // behind the pet page's back), never while covered.
    if (was) return Change::Show;
    return towards(was);
}

PetPresence::Change PetPresence::setCovered(bool covered) {
    const bool was = visible();
    covered_ = covered;
    return towards(was);
}

}  // namespace mossle
