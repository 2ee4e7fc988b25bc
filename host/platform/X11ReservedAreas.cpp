/*
 * Gathers the strips that windows reserve along the screen edges, plus the screen size and the
 * window manager's work area. Each call to reservations() first drains the event queue, and a
 * relevant event or an empty cache leads to a full re-read. That re-read also selects events on
 * the clients that have a strut, so a later change of theirs lands in the queue the next call
 * drains.
 */
#include "X11ReservedAreas.h"

#include <xcb/xcb.h>

#include "XcbAtoms.h"
#include "XcbDisplayConnection.h"
#include "XcbEventSelection.h"
#include "XcbReplies.h"

namespace mossle {

using xcb::longs;
using xcb::Reply;

struct X11ReservedAreas::Connection : xcb::DisplayConnection {
    double width = 0, height = 0;
    xcb_atom_t clientList = 0, currentDesktop = 0, workArea = 0, strutPartial = 0, strut = 0;
};

Result<std::unique_ptr<X11ReservedAreas>> X11ReservedAreas::open() {
    auto x = std::make_unique<Connection>();
    if (auto opened = x->open(); !opened) return opened.takeError();

    const Status atoms = xcb::internAtoms(x->c, {
        {&x->clientList, "_NET_CLIENT_LIST"},       {&x->currentDesktop, "_NET_CURRENT_DESKTOP"},
        {&x->workArea, "_NET_WORKAREA"},            {&x->strutPartial, "_NET_WM_STRUT_PARTIAL"},
        {&x->strut, "_NET_WM_STRUT"},
    });
    if (!atoms) return atoms.takeError();
    // The root's properties (client list, desktop, work area) and the screen being resized.
    xcb::selectEvents(x->c, x->root, xcb::propertyAndStructureEvents);
    xcb_flush(x->c);
    return std::unique_ptr<X11ReservedAreas>(new X11ReservedAreas(std::move(x)));
}

X11ReservedAreas::X11ReservedAreas(std::unique_ptr<Connection> connection) : x_(std::move(connection)) {}
X11ReservedAreas::~X11ReservedAreas() = default;

// Empties the queue instead of stopping at the first match, so a burst of events costs one
// re-read. Polling does not block: with nothing queued it returns at once.
bool X11ReservedAreas::changedSinceLastRead() {
    bool changed = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(x_->c)) {
        // The top bit marks an event another client sent; masked off, such an event counts like
        // the server's own.
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_PROPERTY_NOTIFY) {
            const auto* property = reinterpret_cast<xcb_property_notify_event_t*>(event);
            const xcb_atom_t a = property->atom;
            if (a == x_->clientList || a == x_->currentDesktop || a == x_->workArea || a == x_->strutPartial || a == x_->strut)
                changed = true;
        } else if (type == XCB_CONFIGURE_NOTIFY || type == XCB_MAP_NOTIFY || type == XCB_UNMAP_NOTIFY) {
            changed = true;  // the screen was resized, or a client with a strut was shown or hidden
        }
        std::free(event);
    }
    return changed;
}

Reservations X11ReservedAreas::reservations() {
    // The queue is drained first even when nothing is cached. With the tests swapped, events older
    // than the first read would stay queued and force a second one.
    if (changedSinceLastRead() || !cached_) cached_ = read();
    return *cached_;
}

Reservations X11ReservedAreas::read() {
    xcb_connection_t* c = x_->c;
    Reservations result;
    Reply<xcb_get_geometry_reply_t> root(xcb_get_geometry_reply(c, xcb_get_geometry(c, x_->root), nullptr));
    if (root) result.screenWidth = root->width, result.screenHeight = root->height;

    // All three requests go out before the first reply is awaited, so they share one round trip.
    const auto listCookie = xcb::property(c, x_->root, x_->clientList, XCB_ATOM_WINDOW);
    const auto desktopCookie = xcb::property(c, x_->root, x_->currentDesktop, XCB_ATOM_CARDINAL);
    const auto areaCookie = xcb::property(c, x_->root, x_->workArea, XCB_ATOM_CARDINAL);
    const auto clients = longs(xcb::propertyReply(c, listCookie).get());
    const auto desktop = longs(xcb::propertyReply(c, desktopCookie).get());
    const auto areas = longs(xcb::propertyReply(c, areaCookie).get());
    // The work area property holds x, y, width and height for each desktop in turn: desktop 2
    // starts at index 8 and needs at least 12 items. An unset current desktop counts as desktop 0.
    const std::size_t index = 4 * (desktop.empty() ? 0 : desktop.front());
    // The origin is signed: 0xFFFFFFF6 must read as -10, not 4294967286.
    if (areas.size() >= index + 4)
        result.managerWorkArea = Rect{static_cast<double>(static_cast<std::int32_t>(areas[index])),
                                      static_cast<double>(static_cast<std::int32_t>(areas[index + 1])),
                                      static_cast<double>(areas[index + 2]), static_cast<double>(areas[index + 3])};

    struct Pending {
        xcb_window_t window;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_property_cookie_t partial, full;
    };
    std::vector<Pending> pending;
    for (xcb_window_t w : clients)
        pending.push_back({w, xcb_get_window_attributes(c, w), xcb::property(c, w, x_->strutPartial, XCB_ATOM_CARDINAL),
                           xcb::property(c, w, x_->strut, XCB_ATOM_CARDINAL)});
    for (const Pending& p : pending) {
        // All three replies are collected before the loop can skip this client, so none is left
        // waiting inside xcb.
        Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(c, p.attributes, nullptr));
        const auto partial = longs(xcb::propertyReply(c, p.partial).get());
        const auto full = longs(xcb::propertyReply(c, p.full).get());
        auto strut = strutFromPartial(partial);
        // The older full strut counts only when the partial one yields nothing.
        if (!strut) strut = strutFromFull(full, result.screenWidth, result.screenHeight);
        if (!strut) continue;
        // Hear about the strut changing; only a shown window reserves its strip.
        xcb::selectEvents(c, p.window, xcb::propertyAndStructureEvents);
        // A window that vanished has no attributes and adds no strut. A hidden one adds none
        // either, but its events are already selected, so showing it triggers a re-read.
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE) result.struts.push_back(*strut);
    }
    // The selections have no reply to wait for, and polling for events does not send them.
    xcb_flush(c);
    return result;
}

}  // namespace mossle
