#pragma once
#include "platform/DesktopPlatform.h"

class QWidget;

namespace mossle {

// What a top-level window must carry each time it is shown. A window manager forgets a withdrawn window's
// _NET_WM_STATE, and Qt writes back only the states it knows of (above, fullscreen…), so a state set once
// at creation is gone from the second showing on.
struct ShowingStates {
    bool offTaskbar = true;   // skip-taskbar and skip-pager: never listed by task bars or pagers
    bool takesFocus = false;  // becomes the active window (keyboard focus) once it is mapped
};

// From now on applies `states` on every showing of `window`: just before the native window is mapped, so the
// window manager sees them when it takes the window on, and once more after the map, for a manager that
// dropped them meanwhile. Follows a re-created native window. Lives as long as the widget; `platform` must
// outlive it.
void applyOnEveryShowing(QWidget& window, DesktopPlatform& platform, ShowingStates states);

}  // namespace mossle
