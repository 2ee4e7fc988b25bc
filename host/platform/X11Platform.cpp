#include "X11Platform.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>

#include "XcbAtoms.h"
#include "XcbDisplayConnection.h"
#include "XcbEventSelection.h"
#include "XcbReplies.h"

namespace mossle {

using xcb::contains;
using xcb::longs;
using xcb::Reply;

struct X11Platform::Connection : xcb::DisplayConnection {
    xcb_atom_t clientListStacking = 0, wmPid = 0, wmWindowType = 0, wmState = 0, frameExtents = 0;
    xcb_atom_t typeNormal = 0, typeDialog = 0, stateHidden = 0, stateAbove = 0, stateSkipTaskbar = 0, stateSkipPager = 0;
    std::uint8_t shapeEventBase = 0;  // 0: no shape extension
};

Result<std::unique_ptr<X11Platform>> X11Platform::open() {
    auto x = std::make_unique<Connection>();
    if (auto opened = x->open(); !opened) return opened.takeError();

    const Status atoms = xcb::internAtoms(x->c, {
        {&x->clientListStacking, "_NET_CLIENT_LIST_STACKING"}, {&x->wmPid, "_NET_WM_PID"},
        {&x->wmWindowType, "_NET_WM_WINDOW_TYPE"}, {&x->wmState, "_NET_WM_STATE"},
        {&x->frameExtents, "_NET_FRAME_EXTENTS"}, {&x->typeNormal, "_NET_WM_WINDOW_TYPE_NORMAL"},
        {&x->typeDialog, "_NET_WM_WINDOW_TYPE_DIALOG"}, {&x->stateHidden, "_NET_WM_STATE_HIDDEN"},
        {&x->stateAbove, "_NET_WM_STATE_ABOVE"}, {&x->stateSkipTaskbar, "_NET_WM_STATE_SKIP_TASKBAR"},
        {&x->stateSkipPager, "_NET_WM_STATE_SKIP_PAGER"},
    });
    if (!atoms) return atoms.takeError();
    if (const xcb_query_extension_reply_t* shape = xcb_get_extension_data(x->c, &xcb_shape_id); shape && shape->present)
        x->shapeEventBase = shape->first_event;
    return std::unique_ptr<X11Platform>(new X11Platform(std::move(x)));
}

X11Platform::X11Platform(std::unique_ptr<Connection> connection) : x_(std::move(connection)) {}
X11Platform::~X11Platform() = default;

Result<PointerState> X11Platform::pointer() {
    handlePendingEvents();
    Reply<xcb_query_pointer_reply_t> reply(xcb_query_pointer_reply(x_->c, xcb_query_pointer(x_->c, x_->root), nullptr));
    if (!reply) return fail(xcb_connection_has_error(x_->c) ? "the X connection is broken" : "cannot read the pointer");
    if (!reply->same_screen) return fail("the pointer is on another screen");
    return PointerState{Point{static_cast<double>(reply->root_x), static_cast<double>(reply->root_y)},
                        (reply->mask & XCB_BUTTON_MASK_1) != 0};
}

std::vector<RawWindow> X11Platform::windowList(double unitScale) {
    xcb_connection_t* c = x_->c;
    const double unit = unitScale > 0 ? unitScale : 1;

    // Front-most first: the window manager's stacking list when one runs, the server's own order otherwise.
    std::vector<xcb_window_t> order;
    auto stackingReply = xcb::propertyReply(c, xcb::property(c, x_->root, x_->clientListStacking, XCB_ATOM_WINDOW));
    const auto stacking = longs(stackingReply.get());
    if (!stacking.empty()) {
        order.assign(stacking.rbegin(), stacking.rend());
    } else {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, x_->root), nullptr));
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            order.assign(std::reverse_iterator(children + xcb_query_tree_children_length(tree.get())),
                         std::reverse_iterator(children));
        }
    }

    // Send every request first, then read the replies: one round trip for the whole list.
    struct Pending {
        xcb_window_t window;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t origin;
        xcb_get_property_cookie_t pid, type, state, extents;
    };
    std::vector<Pending> pending;
    pending.reserve(order.size());
    for (xcb_window_t w : order) {
        pending.push_back(Pending{w, xcb_get_window_attributes(c, w), xcb_get_geometry(c, w),
                                  xcb_translate_coordinates(c, w, x_->root, 0, 0),
                                  xcb::property(c, w, x_->wmPid, XCB_ATOM_CARDINAL),
                                  xcb::property(c, w, x_->wmWindowType, XCB_ATOM_ATOM),
                                  xcb::property(c, w, x_->wmState, XCB_ATOM_ATOM),
                                  xcb::property(c, w, x_->frameExtents, XCB_ATOM_CARDINAL)});
    }

    std::vector<RawWindow> windows;
    for (const Pending& p : pending) {
        // Replies are read (and freed) even for windows that are skipped, so none is left queued.
        Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(c, p.attributes, nullptr));
        Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, p.geometry, nullptr));
        Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(c, p.origin, nullptr));
        const auto pid = longs(xcb::propertyReply(c, p.pid).get());
        const auto types = longs(xcb::propertyReply(c, p.type).get());
        const auto states = longs(xcb::propertyReply(c, p.state).get());
        const auto extents = longs(xcb::propertyReply(c, p.extents).get());

        // A window that vanished meanwhile has no replies; minimised and other-desktop windows are unmapped.
        if (!attributes || !geometry || !origin) continue;
        if (attributes->map_state != XCB_MAP_STATE_VIEWABLE || contains(states, x_->stateHidden)) continue;

        RawWindow raw;
        raw.number = static_cast<std::int64_t>(p.window);
        raw.ownerPid = pid.empty() ? 0 : static_cast<std::int64_t>(pid.front());
        // Layer 0 is a plain application window; menus, docks, panels, desktops, splash screens and
        // windows kept above all others sit on other levels.
        const bool plainType = types.empty() || types.front() == x_->typeNormal || types.front() == x_->typeDialog;
        raw.layer = attributes->override_redirect ? 101 : !plainType ? 8 : contains(states, x_->stateAbove) ? 3 : 0;

        // The visible rectangle includes the manager's frame (title bar and borders).
        double left = 0, right = 0, top = 0, bottom = 0;
        if (extents.size() == 4) {
            left = extents[0];
            right = extents[1];
            top = extents[2];
            bottom = extents[3];
        }
        const double x = origin->dst_x - left;
        const double y = origin->dst_y - top;
        const double width = geometry->width + left + right;
        const double height = geometry->height + top + bottom;
        raw.bounds = Rect{x / unit, y / unit, width / unit, height / unit};
        windows.push_back(raw);
    }
    return windows;
}

void X11Platform::setFramePassesInput(std::uintptr_t nativeWindow, bool passes) {
    const auto window = static_cast<xcb_window_t>(nativeWindow);
    if (window != passThroughWindow_) {
        // Hear about the window being (re)framed: the new frame must follow the wanted state too.
        xcb::selectEvents(x_->c, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
        passThroughWindow_ = window;
    }
    framePasses_ = passes;
    applyFramePassThrough();
}

void X11Platform::applyFramePassThrough() {
    xcb_connection_t* c = x_->c;
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, passThroughWindow_), nullptr));
    passThroughFrame_ = 0;
    if (!tree || tree->parent == x_->root || tree->parent == XCB_NONE) return;  // not framed (yet)
    passThroughFrame_ = tree->parent;
    // Window managers set a frame's input region when they manage a window and may reset it later; they do
    // not follow the client's changes. So the frame follows here: empty while clicks pass, the default
    // region otherwise, and shape changes on it are watched.
    xcb_shape_select_input(c, passThroughFrame_, 1);
    if (framePasses_)
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, passThroughFrame_, 0, 0, 0,
                             nullptr);
    else
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, passThroughFrame_, 0, 0, XCB_NONE);
    xcb_flush(c);
}

void X11Platform::handlePendingEvents() {
    if (!x_->shapeEventBase) return;
    bool reapply = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(x_->c)) {
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_REPARENT_NOTIFY) {
            const auto* reparent = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
            if (reparent->window == passThroughWindow_) reapply = true;
        } else if (type == x_->shapeEventBase + XCB_SHAPE_NOTIFY) {
            const auto* shape = reinterpret_cast<xcb_shape_notify_event_t*>(event);
            // Only a frame that catches input again while it should not is corrected.
            if (shape->affected_window == passThroughFrame_ && shape->shape_kind == XCB_SHAPE_SK_INPUT && framePasses_ &&
                (!shape->shaped || shape->extents_width > 0))
                reapply = true;
        }
        std::free(event);
    }
    if (reapply && passThroughWindow_) applyFramePassThrough();
}

void X11Platform::keepOffTaskbar(std::uintptr_t nativeWindow) {
    xcb_connection_t* c = x_->c;
    const auto w = static_cast<xcb_window_t>(nativeWindow);
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    if (!attributes) return;
    if (attributes->map_state == XCB_MAP_STATE_UNMAPPED || attributes->override_redirect) {
        // Before mapping, and always for a window no manager manages, the client owns _NET_WM_STATE: add our
        // two states to whatever is there.
        auto states = longs(xcb::propertyReply(c, xcb::property(c, w, x_->wmState, XCB_ATOM_ATOM)).get());
        for (xcb_atom_t wanted : {x_->stateSkipTaskbar, x_->stateSkipPager})
            if (!contains(states, wanted)) states.push_back(wanted);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, x_->wmState, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(states.size()), states.data());
        // Qt maps the window over its own connection right after this: wait until the server has the
        // property, so that neither Qt's own merge of the states nor the window manager misses it.
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        return;
    }
    // Once mapped, the window manager owns it: ask it.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.window = w;
    event.type = x_->wmState;
    event.format = 32;
    event.data.data32[0] = 1;  // add
    event.data.data32[1] = x_->stateSkipTaskbar;
    event.data.data32[2] = x_->stateSkipPager;
    event.data.data32[3] = 1;  // from an application
    xcb_send_event(c, 0, x_->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

void X11Platform::useAccessoryActivationPolicy() {
    // X11 has no dock icon or global menu bar tied to a process: the tray icon and the windows' skip-taskbar
    // states already give the accessory behaviour, so there is nothing to switch.
}

}  // namespace mossle
