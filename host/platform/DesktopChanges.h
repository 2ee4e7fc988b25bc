#pragma once

namespace mossle {

// What changed on the desktop since it was last looked at.
struct DesktopChanges {
    bool pointerMoved = false;
    // Another application's top-level window changed (the pet's and the panel's own changes are left out).
    bool windowsChanged = false;
    // The active window, its full-screen state or its place changed.
    bool activeWindowChanged = false;
    bool any() const { return pointerMoved || windowsChanged || activeWindowChanged; }
};

}  // namespace mossle
