#include "XcbDisplayConnection.h"

namespace mossle::xcb {

DisplayConnection::~DisplayConnection() {
    // A failed connect still returns a connection object (in an error state) that must be freed.
    if (c) xcb_disconnect(c);
}

Status DisplayConnection::open() {
    int screenNumber = 0;
    c = xcb_connect(nullptr, &screenNumber);
    if (!c || xcb_connection_has_error(c)) return fail("cannot open the X display");
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    if (!screens.rem) return fail("the X display has no screen");
    root = screens.data->root;
    screen = screenNumber;
    return okStatus();
}

}  // namespace mossle::xcb
