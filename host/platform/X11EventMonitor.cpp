/*
 * Turns X events into coarse change flags and looks up the active window on request. open()
 * prepares the connection, selects events on the root window and makes a first activeWindow() call
 * so that window is watched from the start. readEvents() then drains the queue into flags without
 * describing what changed; the caller gets the new state from activeWindow(), which also moves the
 * watch to whichever window is active by then. The lists filled by setOwnWindows() let both
 * methods tell the application's windows from those of others.
 */
#include "X11EventMonitor.h"

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "XcbAtoms.h"
#include "XcbDisplayConnection.h"
#include "XcbEventSelection.h"
#include "XcbRawInput.h"
#include "XcbReplies.h"

namespace mossle {

using xcb::contains;
using xcb::longs;
using xcb::Reply;

// Of the fields declared here, only ewmh changes after open() has filled them in.
struct X11EventMonitor::Connection : xcb::DisplayConnection {
    xcb_atom_t activeWindow = 0, clientListStacking = 0, wmState = 0, stateFullscreen = 0, frameExtents = 0, wmPid = 0;
    std::uint8_t xinputOpcode = 0;  // 0: no raw motion
    bool ewmh = false;

    // Waits for the reply, so each call costs a round trip. The length counts 32-bit units: 1 <<
    // 10 reads at most 1024 values, or 4096 bytes.
    Reply<xcb_get_property_reply_t> property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const {
        return Reply<xcb_get_property_reply_t>(
            xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 1 << 10), nullptr));
    }
};

Result<std::unique_ptr<X11EventMonitor>> X11EventMonitor::open() {
    auto x = std::make_unique<Connection>();
    if (auto opened = x->open(); !opened) return opened.takeError();

    const Status atoms = xcb::internAtoms(x->c, {
        {&x->activeWindow, "_NET_ACTIVE_WINDOW"}, {&x->clientListStacking, "_NET_CLIENT_LIST_STACKING"},
        {&x->wmState, "_NET_WM_STATE"},           {&x->stateFullscreen, "_NET_WM_STATE_FULLSCREEN"},
        {&x->frameExtents, "_NET_FRAME_EXTENTS"}, {&x->wmPid, "_NET_WM_PID"},
    });
    if (!atoms) return atoms.takeError();
    xcb::selectEvents(x->c, x->root, xcb::topLevelEvents);

    // Raw motion needs XInput 2.2 to arrive while another client holds a grab (a window being dragged).
    x->xinputOpcode = xcb::selectRawInput(x->c, x->root, XCB_INPUT_XI_EVENT_MASK_RAW_MOTION);
    // An EWMH window manager names the active window (None while no window has the focus).
    x->ewmh = !longs(x->property(x->root, x->activeWindow, XCB_ATOM_WINDOW).get()).empty();
    xcb_flush(x->c);
    // Nothing since the atom check has looked for a failure, so a connection lost during the later
    // setup is caught here.
    if (xcb_connection_has_error(x->c)) return fail("the X connection is broken");
    auto monitor = std::unique_ptr<X11EventMonitor>(new X11EventMonitor(std::move(x)));
    monitor->activeWindow();  // starts watching the active window's state
    return monitor;
}

X11EventMonitor::X11EventMonitor(std::unique_ptr<Connection> connection) : x_(std::move(connection)) {}
X11EventMonitor::~X11EventMonitor() = default;

int X11EventMonitor::fileDescriptor() const { return xcb_get_file_descriptor(x_->c); }
bool X11EventMonitor::reportsPointer() const { return x_->xinputOpcode != 0; }
bool X11EventMonitor::reportsActiveWindow() const { return x_->ewmh; }

// Replaces the previous list rather than adding to it. X window ids have 32 bits, so narrowing the
// native handle loses nothing.
void X11EventMonitor::setOwnWindows(const std::vector<std::uintptr_t>& windows) {
    ownWindows_.clear();
    for (const auto w : windows) {
        const auto window = static_cast<std::uint32_t>(w);
        ownWindows_.push_back(window);
        // Reparenting into (or out of) a frame is reported to the windows themselves.
        xcb::selectEvents(x_->c, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    }
    // Selecting events first and reading the tree afterwards leaves no gap: a window framed after
    // its query was answered produces a reparent event, and readEvents() then runs this again.
    refreshOwnFrames();
}

void X11EventMonitor::refreshOwnFrames() {
    ownFrames_.clear();
    for (const std::uint32_t window : ownWindows_) {
        // The top-level ancestor: the frame the window manager put around the window, or the window itself.
        std::uint32_t current = window;
        // Climbs one parent per round trip, at most eight. For a client C in a frame F on the
        // root, the first query gives F and the second gives the root, so F is stored. For an
        // unframed window the first query already gives the root, current stays equal to window,
        // and nothing is stored.
        for (int depth = 0; depth < 8; ++depth) {
            Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x_->c, xcb_query_tree(x_->c, current), nullptr));
            if (!tree || tree->parent == x_->root || tree->parent == XCB_NONE) break;
            current = tree->parent;
        }
        if (current != window) ownFrames_.push_back(current);
    }
}

// Both lists are needed: structure events on the root name the frame of a framed window, while
// _NET_ACTIVE_WINDOW names the client inside it.
bool X11EventMonitor::isOwn(std::uint32_t window) const { return contains(ownWindows_, window) || contains(ownFrames_, window); }

void X11EventMonitor::watchActiveWindow(std::uint32_t window) {
    // activeWindow() calls this every time, so an unchanged window must not cost another selection
    // and flush.
    if (window == watchedActive_) return;
    // Its _NET_WM_STATE tells when it enters or leaves full screen. The previous one keeps its selection
    // (unselecting could take away a mask another part of this connection set); its events are ignored.
    if (window && !isOwn(window)) {
        xcb::selectEvents(x_->c, window, xcb::propertyAndStructureEvents);
        xcb_flush(x_->c);
    }
    // Recorded for 0 and for our own windows too, since readEvents() compares against it and would
    // otherwise go on reacting to the previous window.
    watchedActive_ = window;
}

DesktopChanges X11EventMonitor::readEvents() {
    DesktopChanges changes;
    bool reframed = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(x_->c)) {
        // The top bit marks events sent by another client; without it, a window manager's
        // synthetic ConfigureNotify is handled like a real one.
        const std::uint8_t type = event->response_type & 0x7f;
        switch (type) {
            case XCB_GE_GENERIC:
                if (xcb::isRawEvent(event, x_->xinputOpcode, XCB_INPUT_RAW_MOTION)) changes.pointerMoved = true;
                break;
            case XCB_CONFIGURE_NOTIFY: {
                const auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(event);
                if (e->window == watchedActive_) changes.activeWindowChanged = true;
                // `event` is the window the selection was made on and `window` the one that
                // changed. The same move can therefore arrive through the root and through the
                // watched window; setting a flag twice does no harm.
                if (e->event == x_->root && !isOwn(e->window)) {
                    changes.windowsChanged = true;
                    changes.activeWindowChanged = true;  // the active window's frame may be the one
                }
                break;
            }
            case XCB_MAP_NOTIFY:
            case XCB_UNMAP_NOTIFY:
            case XCB_DESTROY_NOTIFY: {
                // The three events share their layout up to the window: response, pad, sequence, event, window.
                const auto* e = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (e->event == x_->root && !isOwn(e->window)) {
                    changes.windowsChanged = true;
                    changes.activeWindowChanged = true;
                }
                break;
            }
            case XCB_REPARENT_NOTIFY: {
                const auto* e = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
                // Only noted here: the walk up the tree waits for replies, and one walk after the
                // loop serves any number of reparent events.
                if (contains(ownWindows_, e->window)) reframed = true;
                else if (e->event == x_->root) changes.windowsChanged = true;
                break;
            }
            case XCB_PROPERTY_NOTIFY: {
                const auto* e = reinterpret_cast<xcb_property_notify_event_t*>(event);
                if (e->window == x_->root && e->atom == x_->clientListStacking) changes.windowsChanged = true;
                if (e->window == x_->root && e->atom == x_->activeWindow) {
                    // Lets reportsActiveWindow() turn true when a window manager starts after
                    // open() found no such property.
                    x_->ewmh = true;
                    changes.activeWindowChanged = true;
                }
                if (e->window == watchedActive_ && e->atom == x_->wmState) changes.activeWindowChanged = true;
                break;
            }
            default:
                break;
        }
        std::free(event);
    }
    if (reframed) refreshOwnFrames();
    return changes;
}

std::optional<ActiveWindow> X11EventMonitor::activeWindow() {
    xcb_connection_t* c = x_->c;
    const auto ids = longs(x_->property(x_->root, x_->activeWindow, XCB_ATOM_WINDOW).get());
    const std::uint32_t window = ids.empty() ? 0 : ids.front();
    // Watching comes before reading, so that a change made after the replies below is reported as
    // an event. It also runs for 0, which ends the interest in the previous window.
    watchActiveWindow(window);
    if (!window) return std::nullopt;

    // All four requests are sent before the first reply is awaited, so together they cost one
    // round trip, on top of the one for the window id.
    auto stateCookie = xcb_get_property(c, 0, window, x_->wmState, XCB_ATOM_ATOM, 0, 64);
    auto pidCookie = xcb_get_property(c, 0, window, x_->wmPid, XCB_ATOM_CARDINAL, 0, 1);
    auto geometryCookie = xcb_get_geometry(c, window);
    // A window's own x and y are relative to its parent, which may be a frame; translating its
    // corner (0, 0) gives the position on the root.
    auto originCookie = xcb_translate_coordinates(c, window, x_->root, 0, 0);
    Reply<xcb_get_property_reply_t> state(xcb_get_property_reply(c, stateCookie, nullptr));
    Reply<xcb_get_property_reply_t> pid(xcb_get_property_reply(c, pidCookie, nullptr));
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, geometryCookie, nullptr));
    Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(c, originCookie, nullptr));
    // Only these two are required. A window without a state or process id property is still
    // reported.
    if (!geometry || !origin) return std::nullopt;  // gone meanwhile

    ActiveWindow active;
    // This is the client area; the manager's title bar and borders are not included.
    active.bounds = Rect{static_cast<double>(origin->dst_x), static_cast<double>(origin->dst_y),
                         static_cast<double>(geometry->width), static_cast<double>(geometry->height)};
    active.fullScreen = contains(longs(state.get()), x_->stateFullscreen);
    const auto pids = longs(pid.get());
    // The process id also catches windows of this process that were not passed to setOwnWindows().
    active.ownWindow = isOwn(window) || (!pids.empty() && static_cast<pid_t>(pids.front()) == getpid());
    return active;
}

}  // namespace mossle
