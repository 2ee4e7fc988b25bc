#pragma once
// Cutting the application's translucent windows to what they draw, and knowing when that is needed: a
// translucent window shows the desktop behind it only while a compositing manager runs; without one its
// transparent parts are black. One implementation per platform.
#include <cstdint>

#include "core/WindowShape.h"

namespace mossle {

class WindowShaper {
public:
    virtual ~WindowShaper() = default;

    // Whether a compositing manager runs now.
    virtual bool compositing() const = 0;
    // Becomes readable when the window system reports changes; -1 when there is none to watch.
    virtual int eventDescriptor() const = 0;
    // Reads every pending report, following a shaped window into the frame a window manager puts it in;
    // true when a compositing manager came or went since the last call.
    virtual bool compositorChanged() = 0;
    // Sets the region of a top-level window that is drawn at all (none: its whole rectangle). A window
    // manager's frame around it (the window has no decorations) is given the same regions.
    virtual void setBoundingRegion(std::uintptr_t nativeWindow, const std::optional<WindowShape>& shape) = 0;
    // Sets the region where a top-level window catches the mouse (none: its whole rectangle).
    virtual void setInputRegion(std::uintptr_t nativeWindow, const std::optional<WindowShape>& shape) = 0;
};

}  // namespace mossle
