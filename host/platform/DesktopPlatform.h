#pragma once
// The few things the host needs from the window system that Qt does not offer: the pointer and the left
// button as the server sees them (synthetic input included), the other applications' windows in stacking
// order, keeping our windows off task lists, and the activation policy. One implementation per platform.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "core/Result.h"

namespace mossle {

struct PointerState {
    Point position;  // desktop pixels
    bool leftDown = false;
};

class DesktopPlatform {
public:
    virtual ~DesktopPlatform() = default;

    virtual Result<PointerState> pointer() = 0;
    // Normal application windows of every process, front-most first; rectangles in window-server
    // units (desktop pixels divided by `unitScale`).
    virtual std::vector<RawWindow> windowList(double unitScale) = 0;
    // Lets mouse input pass through (or not) the frame a window manager put around a top-level window.
    // The window's own input region is Qt's business; a frame left as it is would still catch the clicks.
    virtual void setFramePassesInput(std::uintptr_t nativeWindow, bool passes) = 0;
    // Keeps a top-level window out of task bars and pagers: on an unmapped window by its own properties
    // (in place when this returns), on a mapped one by asking the window manager.
    virtual void keepOffTaskbar(std::uintptr_t nativeWindow) = 0;
    // Switches the process to a background "accessory" role (no dock icon, no menu bar) where one exists.
    virtual void useAccessoryActivationPolicy() = 0;
    virtual std::string surfaceIdPrefix() const = 0;
    // Notes for the user about the session's desktop (see HostServices::desktopNotes); none by default.
    virtual std::vector<std::string> desktopNotes() const { return {}; }
};

}  // namespace mossle
