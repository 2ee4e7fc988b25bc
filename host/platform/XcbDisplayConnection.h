#pragma once
// An xcb connection of one X11 class's own (separate from Qt's), with the root window of its screen.
#include <xcb/xcb.h>

#include "core/Result.h"

namespace mossle::xcb {

struct DisplayConnection {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    int screen = 0;  // the number of the screen whose root this is

    DisplayConnection() = default;
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;
    ~DisplayConnection();

    // Connects to the display named by DISPLAY and finds its screen's root window.
    Status open();
};

}  // namespace mossle::xcb
