#pragma once
// What the host does with its own top-level windows beyond what the toolkit offers: reading where the window
// system really has them, and keeping the pet window above ordinary application windows when the window
// manager does not manage it (so that no manager frames, moves or focuses it). One implementation per platform.
#include <cstdint>

#include "core/Geometry.h"
#include "core/Result.h"

namespace mossle {

class WindowKeeper {
public:
    virtual ~WindowKeeper() = default;

    // The window's content rectangle in desktop pixels, as the window system has it now.
    virtual Result<Rect> geometry(std::uintptr_t nativeWindow) = 0;

    // The window to keep above ordinary application windows; 0 for none.
    virtual void keepAbove(std::uintptr_t nativeWindow) = 0;
    // Becomes readable when the window system reports changes; -1 when there is none to watch.
    virtual int eventDescriptor() const = 0;
    // Reads every pending report; true when the stacking order may have changed since the last call.
    virtual bool stackingChanged() = 0;
    // Moves the kept window to its place when it is not there; true when it moved it.
    virtual bool restack() = 0;
};

}  // namespace mossle
