#pragma once
// Where a top-level window of ours takes mouse input, set by the host itself rather than through the toolkit:
// from a thread of its own, on a connection of its own, so it works while the main thread is held up. One
// implementation per platform.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/SilhouetteRegion.h"

namespace mossle {

class InputRegion {
public:
    virtual ~InputRegion() = default;

    // The window's size in pixels as the window system has it; none when the window is gone.
    virtual std::optional<std::pair<std::uint32_t, std::uint32_t>> size(std::uintptr_t window) = 0;
    // The window takes the mouse only over `region` (window pixels); over nothing when it is empty.
    virtual void takeOnly(std::uintptr_t window, const std::vector<PixelRect>& region) = 0;
    // Everywhere (`takes`) or nowhere, as the toolkit last set it; in force at the server when this returns, so
    // the toolkit's next change comes after it.
    virtual void restore(std::uintptr_t window, bool takes) = 0;
};

}  // namespace mossle
