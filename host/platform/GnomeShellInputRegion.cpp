#include "GnomeShellInputRegion.h"

#include "GnomeShellPetInput.h"

namespace mossle {

// An extension that does not answer (not loaded yet, or the shell busy) leaves the X region alone in charge.
void GnomeShellInputRegion::takeOnly(std::uintptr_t window, const std::vector<PixelRect>& region) {
    if (askShellInputRegion(window, region)) x11_->restore(window, true);
    else x11_->takeOnly(window, region);
}

void GnomeShellInputRegion::restore(std::uintptr_t window, bool takes) {
    x11_->restore(window, takes);
    (void)askShellPassesInput(window, !takes);
}

}  // namespace mossle
