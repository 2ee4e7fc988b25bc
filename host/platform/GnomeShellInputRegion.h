#pragma once
// The pet window's input region on GNOME Shell, decided by the pet's shell extension (see GnomeShellPetInput.h).
// mutter applies a change of an XWayland window's X input region a moment later, at its next repaint, and does
// not pick the surface under the pointer again then: a press right after the change would go to nobody. So the
// X region stays whole while the extension decides, and is cut only where the extension does not answer.
#include <memory>

#include "InputRegion.h"

namespace mossle {

class GnomeShellInputRegion final : public InputRegion {
public:
    explicit GnomeShellInputRegion(std::unique_ptr<InputRegion> x11) : x11_(std::move(x11)) {}

    std::optional<std::pair<std::uint32_t, std::uint32_t>> size(std::uintptr_t window) override { return x11_->size(window); }
    void takeOnly(std::uintptr_t window, const std::vector<PixelRect>& region) override;
    void restore(std::uintptr_t window, bool takes) override;

private:
    std::unique_ptr<InputRegion> x11_;
};

}  // namespace mossle
