#include "X11Platform.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <optional>

namespace mossle {

namespace {

// Windows can vanish between listing and querying them; Xlib's default handler would end the process
// on the resulting BadWindow. Errors are expected here and simply make that window's reads fail.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

// Reads a 32-bit-format property (CARDINAL, WINDOW or ATOM lists); Xlib hands such items over as longs.
std::vector<unsigned long> readLongs(Display* display, Window window, Atom property, Atom type) {
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    const int status = XGetWindowProperty(display, window, property, 0, 1 << 16, False, type, &actualType,
                                          &actualFormat, &count, &remaining, &data);
    if (status == Success && data && actualFormat == 32) {
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        values.assign(items, items + count);
    }
    if (data) XFree(data);
    return values;
}

}  // namespace

struct X11Platform::Connection {
    Display* display = nullptr;
    Window root = 0;
    Atom clientListStacking = 0, wmPid = 0, wmWindowType = 0, wmState = 0, frameExtents = 0;
    Atom typeNormal = 0, typeDialog = 0, stateHidden = 0, stateAbove = 0, stateSkipTaskbar = 0, stateSkipPager = 0;

    ~Connection() {
        if (display) XCloseDisplay(display);
    }
    Atom atom(const char* name) const { return XInternAtom(display, name, False); }
};

Result<std::unique_ptr<X11Platform>> X11Platform::open() {
    auto c = std::make_unique<Connection>();
    c->display = XOpenDisplay(nullptr);
    if (!c->display) return fail("cannot open the X display");
    XSetErrorHandler(ignoreXErrors);
    c->root = DefaultRootWindow(c->display);
    c->clientListStacking = c->atom("_NET_CLIENT_LIST_STACKING");
    c->wmPid = c->atom("_NET_WM_PID");
    c->wmWindowType = c->atom("_NET_WM_WINDOW_TYPE");
    c->wmState = c->atom("_NET_WM_STATE");
    c->frameExtents = c->atom("_NET_FRAME_EXTENTS");
    c->typeNormal = c->atom("_NET_WM_WINDOW_TYPE_NORMAL");
    c->typeDialog = c->atom("_NET_WM_WINDOW_TYPE_DIALOG");
    c->stateHidden = c->atom("_NET_WM_STATE_HIDDEN");
    c->stateAbove = c->atom("_NET_WM_STATE_ABOVE");
    c->stateSkipTaskbar = c->atom("_NET_WM_STATE_SKIP_TASKBAR");
    c->stateSkipPager = c->atom("_NET_WM_STATE_SKIP_PAGER");
    return std::unique_ptr<X11Platform>(new X11Platform(std::move(c)));
}

X11Platform::X11Platform(std::unique_ptr<Connection> connection) : x_(std::move(connection)) {}
X11Platform::~X11Platform() = default;

Result<PointerState> X11Platform::pointer() {
    Window rootReturn = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(x_->display, x_->root, &rootReturn, &child, &rootX, &rootY, &winX, &winY, &mask))
        return fail("the pointer is on another screen");
    return PointerState{Point{static_cast<double>(rootX), static_cast<double>(rootY)}, (mask & Button1Mask) != 0};
}

std::vector<RawWindow> X11Platform::windowList(double unitScale) {
    Display* d = x_->display;
    const double unit = unitScale > 0 ? unitScale : 1;

    // Front-most first: the window manager's stacking list when one runs, the server's own order otherwise.
    std::vector<Window> order;
    const auto stacking = readLongs(d, x_->root, x_->clientListStacking, XA_WINDOW);
    const bool managed = !stacking.empty();
    if (managed) {
        order.assign(stacking.rbegin(), stacking.rend());
    } else {
        Window rootReturn = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(d, x_->root, &rootReturn, &parent, &children, &count) && children)
            order.assign(std::reverse_iterator(children + count), std::reverse_iterator(children));
        if (children) XFree(children);
    }

    std::vector<RawWindow> windows;
    for (Window w : order) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(d, w, &attributes) || attributes.map_state != IsViewable) continue;

        RawWindow raw;
        raw.number = static_cast<std::int64_t>(w);
        const auto pid = readLongs(d, w, x_->wmPid, XA_CARDINAL);
        raw.ownerPid = pid.empty() ? 0 : static_cast<std::int64_t>(pid.front());

        // Layer 0 is a plain application window; menus, docks, panels, desktops, splash screens and
        // windows kept above all others sit on other levels.
        const auto types = readLongs(d, w, x_->wmWindowType, XA_ATOM);
        const auto states = readLongs(d, w, x_->wmState, XA_ATOM);
        const bool plainType = types.empty() || types.front() == x_->typeNormal || types.front() == x_->typeDialog;
        const bool above = std::find(states.begin(), states.end(), x_->stateAbove) != states.end();
        if (std::find(states.begin(), states.end(), x_->stateHidden) != states.end()) continue;
        raw.layer = attributes.override_redirect ? 101 : !plainType ? 8 : above ? 3 : 0;

        // The visible rectangle includes the manager's frame (title bar and borders).
        int rootX = 0, rootY = 0;
        Window child = 0;
        if (!XTranslateCoordinates(d, w, x_->root, 0, 0, &rootX, &rootY, &child)) continue;
        double left = 0, right = 0, top = 0, bottom = 0;
        if (const auto extents = readLongs(d, w, x_->frameExtents, XA_CARDINAL); extents.size() == 4) {
            left = static_cast<double>(extents[0]);
            right = static_cast<double>(extents[1]);
            top = static_cast<double>(extents[2]);
            bottom = static_cast<double>(extents[3]);
        }
        const Rect desktop{rootX - left, rootY - top, attributes.width + left + right, attributes.height + top + bottom};
        raw.bounds = Rect{desktop.x / unit, desktop.y / unit, desktop.width / unit, desktop.height / unit};
        windows.push_back(raw);
    }
    return windows;
}

void X11Platform::keepOffTaskbar(std::uintptr_t nativeWindow) {
    Display* d = x_->display;
    const auto w = static_cast<Window>(nativeWindow);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(d, w, &attributes)) return;
    if (attributes.map_state == IsUnmapped) {
        // Before mapping the client owns _NET_WM_STATE: add our two states to whatever is there.
        auto states = readLongs(d, w, x_->wmState, XA_ATOM);
        for (Atom wanted : {x_->stateSkipTaskbar, x_->stateSkipPager}) {
            if (std::find(states.begin(), states.end(), wanted) == states.end()) states.push_back(wanted);
        }
        XChangeProperty(d, w, x_->wmState, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(states.data()), static_cast<int>(states.size()));
    } else {
        // Once mapped, the window manager owns it: ask it.
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = w;
        event.xclient.message_type = x_->wmState;
        event.xclient.format = 32;
        event.xclient.data.l[0] = 1;  // add
        event.xclient.data.l[1] = static_cast<long>(x_->stateSkipTaskbar);
        event.xclient.data.l[2] = static_cast<long>(x_->stateSkipPager);
        event.xclient.data.l[3] = 1;  // from an application
        XSendEvent(d, x_->root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }
    XFlush(d);
}

void X11Platform::useAccessoryActivationPolicy() {
    // X11 has no dock icon or global menu bar tied to a process: the tray icon and the windows' skip-taskbar
    // states already give the accessory behaviour, so there is nothing to switch.
}

}  // namespace mossle
