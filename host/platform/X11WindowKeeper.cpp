/*
 * Sorts the root window's children into stacking kinds and moves one kept window beside a sibling
 * the caller picks. readChanges empties the event queue and says that something changed, not what;
 * stack then asks the server for the whole order afresh, and restack sends the move. Between calls
 * only the atoms and two window ids are held, so no stale order can be reused. keep must name a
 * window first: with id 0, stack answers nothing and restack does nothing.
 */
#include "X11WindowKeeper.h"

#include <xcb/xcb.h>

#include <map>

#include "XcbAtoms.h"
#include "XcbDisplayConnection.h"
#include "XcbEventSelection.h"
#include "XcbRawInput.h"
#include "XcbReplies.h"

namespace mossle {

using xcb::contains;
using xcb::longs;
using xcb::Reply;

struct X11WindowKeeper::Connection : xcb::DisplayConnection {
    xcb_atom_t clientList = 0, clientListStacking = 0, wmWindowType = 0, wmState = 0;
    xcb_atom_t typeNormal = 0, typeDialog = 0, typeUtility = 0, typeDesktop = 0;
    xcb_atom_t stateFullscreen = 0, stateAbove = 0, stateHidden = 0;
    std::uint8_t xinputOpcode = 0;  // 0: presses are not heard
};

Result<std::unique_ptr<X11WindowKeeper>> X11WindowKeeper::open() {
    auto x = std::make_unique<Connection>();
    if (auto opened = x->open(); !opened) return opened.takeError();

    const Status atoms = xcb::internAtoms(x->c, {
        {&x->clientList, "_NET_CLIENT_LIST"},
        {&x->clientListStacking, "_NET_CLIENT_LIST_STACKING"},
        {&x->wmWindowType, "_NET_WM_WINDOW_TYPE"},
        {&x->wmState, "_NET_WM_STATE"},
        {&x->typeNormal, "_NET_WM_WINDOW_TYPE_NORMAL"},
        {&x->typeDialog, "_NET_WM_WINDOW_TYPE_DIALOG"},
        {&x->typeUtility, "_NET_WM_WINDOW_TYPE_UTILITY"},
        {&x->typeDesktop, "_NET_WM_WINDOW_TYPE_DESKTOP"},
        {&x->stateFullscreen, "_NET_WM_STATE_FULLSCREEN"},
        {&x->stateAbove, "_NET_WM_STATE_ABOVE"},
        {&x->stateHidden, "_NET_WM_STATE_HIDDEN"},
    });
    // Nothing is selected until the atoms are known, because readChanges tells the client list
    // properties apart by them.
    if (!atoms) return atoms.takeError();
    xcb::selectEvents(x->c, x->root, xcb::topLevelEvents);
    // A press on the window right under the pet changes no order the manager keeps, only the user's wish.
    x->xinputOpcode = xcb::selectRawInput(x->c, x->root, XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS);
    // The selections have no reply to wait for, so without this flush they could sit in xcb's
    // buffer while the caller waits on a silent descriptor.
    xcb_flush(x->c);
    return std::unique_ptr<X11WindowKeeper>(new X11WindowKeeper(std::move(x)));
}

X11WindowKeeper::X11WindowKeeper(std::unique_ptr<Connection> connection) : x_(std::move(connection)) {}
// Defined here because unique_ptr needs the complete Connection to delete it.
X11WindowKeeper::~X11WindowKeeper() = default;

Result<Rect> X11WindowKeeper::geometry(std::uintptr_t nativeWindow) {
    xcb_connection_t* c = x_->c;
    const auto window = static_cast<xcb_window_t>(nativeWindow);
    // Both requests are sent before either reply is awaited, so the two answers share one round
    // trip.
    const auto geometryCookie = xcb_get_geometry(c, window);
    // The position in a geometry reply is relative to the parent, which may be a frame;
    // translating the window's own corner (0, 0) to the root gives the place on the screen.
    const auto originCookie = xcb_translate_coordinates(c, window, x_->root, 0, 0);
    Reply<xcb_get_geometry_reply_t> size(xcb_get_geometry_reply(c, geometryCookie, nullptr));
    Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(c, originCookie, nullptr));
    // Either reply is null when the window is gone, but also when the connection broke, so the
    // connection is asked which of the two happened.
    if (!size || !origin) return fail(xcb_connection_has_error(c) ? "the X connection is broken" : "窗口句柄不可用");
    return Rect{static_cast<double>(origin->dst_x), static_cast<double>(origin->dst_y), static_cast<double>(size->width),
                static_cast<double>(size->height)};
}

void X11WindowKeeper::keep(std::uintptr_t nativeWindow) { kept_ = static_cast<std::uint32_t>(nativeWindow); }

// 0 means there is no such window; stack tests for it before comparing.
void X11WindowKeeper::keepUnder(std::uintptr_t nativeWindow) { under_ = static_cast<std::uint32_t>(nativeWindow); }

int X11WindowKeeper::eventDescriptor() const { return xcb_get_file_descriptor(x_->c); }

KeeperChanges X11WindowKeeper::readChanges() {
    KeeperChanges changes;
    bool pressed = false;
    // The queue is read until empty: xcb may already have taken several events off the socket, and
    // the descriptor would not turn readable again for those left behind.
    while (xcb_generic_event_t* event = xcb_poll_for_event(x_->c)) {
        // The top bit only marks events sent by another client, so it is masked off before
        // comparing.
        switch (event->response_type & 0x7f) {
            case XCB_CONFIGURE_NOTIFY:
            case XCB_MAP_NOTIFY:
            case XCB_UNMAP_NOTIFY:
            case XCB_REPARENT_NOTIFY:
            case XCB_CIRCULATE_NOTIFY:
            case XCB_DESTROY_NOTIFY:
                // A flag rather than a count: a burst of thirty restacks costs the caller one new
                // look at the stack.
                changes.stacking = true;
                break;
            case XCB_PROPERTY_NOTIFY: {
                const auto* property = reinterpret_cast<xcb_property_notify_event_t*>(event);
                if (property->atom == x_->clientList || property->atom == x_->clientListStacking) changes.stacking = true;
                break;
            }
            default:
                // The press is only noted here; the pointer is asked once after the loop, however
                // many presses were queued.
                if (xcb::isRawEvent(event, x_->xinputOpcode, XCB_INPUT_RAW_BUTTON_PRESS)) pressed = true;
                break;  // errors of requests on windows that vanished meanwhile, other events
        }
        std::free(event);
    }
    if (pressed) {
        // The root's child under the pointer, found as the server routes input (input shapes count): the
        // window the press went to, or the frame holding it.
        Reply<xcb_query_pointer_reply_t> pointer(xcb_query_pointer_reply(x_->c, xcb_query_pointer(x_->c, x_->root), nullptr));
        // There is no child when the pointer is over the bare root, and pressed then keeps its
        // initial value.
        if (pointer && pointer->child != XCB_NONE) changes.pressed = pointer->child;
    }
    return changes;
}

namespace {

// What one client window of the manager says about itself.
struct ClientFacts {
    std::vector<std::uint32_t> types;
    std::vector<std::uint32_t> states;
};

}  // namespace

// Answers the root's children from bottom to top, each with its kind, or nullopt when no window is
// kept, the tree cannot be read or the kept window is not a direct child of the root.
std::optional<std::vector<StackEntry>> X11WindowKeeper::stack() {
    xcb_connection_t* c = x_->c;
    if (!kept_) return std::nullopt;
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, x_->root), nullptr));
    if (!tree) return std::nullopt;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    // The server lists children bottom-most first, and the entries keep that order.
    const std::vector<xcb_window_t> stack(children, children + xcb_query_tree_children_length(tree.get()));
    // A window the manager framed is its manager's business: only a direct child of the root is restacked here.
    if (!contains(stack, kept_)) return std::nullopt;

    // The manager's clients, each with the top-level window that holds it (its frame, or itself).
    const auto clients = longs(xcb::propertyReply(c, xcb::property(c, x_->root, x_->clientList, XCB_ATOM_WINDOW)).get());
    std::map<xcb_window_t, xcb_window_t> topLevelOf;  // client -> its current ancestor, walked up to the root
    for (xcb_window_t client : clients) topLevelOf[client] = client;
    // Each round asks for the parents of all clients not yet at the top level in one batch. Client
    // 5 inside frame 9: round one finds 5 missing from the stack and stores its parent 9, round
    // two finds 9 there and stops. Six rounds bound the walk.
    for (int depth = 0; depth < 6; ++depth) {
        std::vector<std::pair<xcb_window_t, xcb_query_tree_cookie_t>> pending;
        for (const auto& [client, ancestor] : topLevelOf)
            if (!contains(stack, ancestor)) pending.emplace_back(client, xcb_query_tree(c, ancestor));
        if (pending.empty()) break;
        for (const auto& [client, cookie] : pending) {
            Reply<xcb_query_tree_reply_t> up(xcb_query_tree_reply(c, cookie, nullptr));
            // A client that vanished is parked on the root, which is not among its own children,
            // so the check below drops it.
            topLevelOf[client] = up && up->parent != XCB_NONE ? up->parent : x_->root;
        }
    }
    std::map<xcb_window_t, ClientFacts> facts;  // top-level -> its client's type and state
    // Every cookie is collected before the first reply is read; asking window by window would cost
    // a round trip each.
    std::vector<std::tuple<xcb_window_t, xcb_get_property_cookie_t, xcb_get_property_cookie_t>> factCookies;
    for (const auto& [client, topLevel] : topLevelOf)
        if (contains(stack, topLevel))
            factCookies.emplace_back(topLevel, xcb::property(c, client, x_->wmWindowType, XCB_ATOM_ATOM),
                                     xcb::property(c, client, x_->wmState, XCB_ATOM_ATOM));
    // Runs parallel to the stack: cookie i belongs to child i.
    std::vector<xcb_get_window_attributes_cookie_t> attributeCookies;
    for (xcb_window_t w : stack) attributeCookies.push_back(xcb_get_window_attributes(c, w));
    for (const auto& [topLevel, type, state] : factCookies)
        facts[topLevel] = ClientFacts{longs(xcb::propertyReply(c, type).get()), longs(xcb::propertyReply(c, state).get())};

    // Our own menu panel stays over the pet whatever its type and state say, so the pet never covers it.
    const auto underTop = topLevelOf.find(under_);
    // A panel the manager lists is found by its frame; one it does not list, such as an
    // override-redirect menu, stands for itself.
    const xcb_window_t underTopLevel = underTop != topLevelOf.end() ? underTop->second : under_;

    std::vector<StackEntry> entries;
    for (std::size_t i = 0; i < stack.size(); ++i) {
        Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(c, attributeCookies[i], nullptr));
        StackEntry entry{stack[i], StackKind::Ignored};
        // The order of these tests matters: the kept window and the panel are recognised before
        // the general rules could class them as something else.
        if (stack[i] == kept_) {
            entry.kind = StackKind::Own;
        } else if (under_ != 0 && stack[i] == underTopLevel) {
            entry.kind = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE ? StackKind::Covering : StackKind::Ignored;
        } else if (!attributes || attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY ||
                   attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
            // Windows that are gone, unmapped or input-only show nothing on the screen, so they
            // take no part in the order.
            entry.kind = StackKind::Ignored;
        } else if (const auto found = facts.find(stack[i]); found != facts.end()) {
            // A managed client's frame (some managers make their frames override-redirect too).
            const ClientFacts& f = found->second;
            // Only the first type counts, as clients list types in order of preference; a client
            // without a type passes as ordinary.
            const bool ordinaryType = f.types.empty() || f.types.front() == x_->typeNormal || f.types.front() == x_->typeDialog ||
                                      f.types.front() == x_->typeUtility || f.types.front() == x_->typeDesktop;
            const bool special = contains(f.states, x_->stateFullscreen) || contains(f.states, x_->stateAbove) ||
                                 contains(f.states, x_->stateHidden);
            // A normal window marked as above or fullscreen is therefore a Barrier, despite its
            // ordinary type.
            entry.kind = ordinaryType && !special ? StackKind::Ordinary : StackKind::Barrier;
        } else {
            // Menus, tooltips and other pop-ups of any program, the manager's own panels, anything unknown.
            entry.kind = StackKind::Barrier;
        }
        entries.push_back(entry);
    }

    return entries;
}

void X11WindowKeeper::restack(const Restack& place) {
    if (!kept_) return;
    // The values must follow the order of the mask bits, sibling before stack mode.
    const std::uint32_t values[] = {place.sibling, static_cast<std::uint32_t>(place.above ? XCB_STACK_MODE_ABOVE : XCB_STACK_MODE_BELOW)};
    // If the sibling has vanished meanwhile, the server's error lands in the event queue, where
    // readChanges drops it. A move that succeeds is heard there too, as a stacking change.
    xcb_configure_window(x_->c, kept_, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    xcb_flush(x_->c);
}

}  // namespace mossle
