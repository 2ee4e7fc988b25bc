/*
 * Cuts windows and the frames around them to bounding and input shapes, and tracks whether a
 * compositing manager runs. The two setters shape the window itself, remember the region in
 * shaped_ and hand both regions on to its ancestors. compositorChanged drains the connection's
 * events: a remembered window that was reparented or mapped has its ancestors shaped again, a
 * destroyed one is forgotten, and a selection event leads to a new look at the owner. It must
 * therefore be called when the descriptor turns readable, even by a caller that only cares about
 * shapes.
 */
#include "X11WindowShaper.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "XcbAtoms.h"
#include "XcbDisplayConnection.h"
#include "XcbEventSelection.h"
#include "XcbReplies.h"

namespace mossle {

using xcb::Reply;

struct X11WindowShaper::Connection : xcb::DisplayConnection {
    xcb_atom_t compositorSelection = 0;
    // The server assigns extension event numbers at run time, so the selection event is recognised
    // as this base plus its offset.
    std::uint8_t xfixesEventBase = 0;
};

Result<std::unique_ptr<X11WindowShaper>> X11WindowShaper::open() {
    auto x = std::make_unique<Connection>();
    if (auto opened = x->open(); !opened) return opened.takeError();
    // xcb keeps these answers in its own cache, so they must not be freed.
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(x->c, &xcb_shape_id);
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(x->c, &xcb_xfixes_id);
    if (!shape || !shape->present) return fail("the X server has no shape extension");
    if (!xfixes || !xfixes->present) return fail("the X server has no XFixes extension");
    // XFixes answers nothing before its version is asked.
    std::free(xcb_xfixes_query_version_reply(x->c, xcb_xfixes_query_version(x->c, 5, 0), nullptr));
    x->xfixesEventBase = xfixes->first_event;

    // Screen 0 gives _NET_WM_CM_S0.
    const std::string selection = "_NET_WM_CM_S" + std::to_string(x->screen);
    if (auto atoms = xcb::internAtoms(x->c, {{&x->compositorSelection, selection}}); !atoms) return atoms.takeError();
    // Selected before the owner is first read, so a change between the two still arrives as an
    // event.
    xcb_xfixes_select_selection_input(x->c, x->root, x->compositorSelection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    auto shaper = std::unique_ptr<X11WindowShaper>(new X11WindowShaper(std::move(x)));
    shaper->readOwner();
    // On a broken connection the owner's reply is null, which readOwner takes for no compositor;
    // this check tells the two apart.
    if (xcb_connection_has_error(shaper->x_->c)) return fail("the X connection is broken");
    return shaper;
}

X11WindowShaper::X11WindowShaper(std::unique_ptr<Connection> connection) : x_(std::move(connection)) {}
X11WindowShaper::~X11WindowShaper() = default;

int X11WindowShaper::eventDescriptor() const { return xcb_get_file_descriptor(x_->c); }

// Answers whether the state flipped, not whether a compositor runs: one manager replacing another
// gives false.
bool X11WindowShaper::readOwner() {
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(x_->c, xcb_get_selection_owner(x_->c, x_->compositorSelection), nullptr));
    const bool was = compositing_;
    compositing_ = owner && owner->owner != XCB_NONE;
    return compositing_ != was;
}

bool X11WindowShaper::compositorChanged() {
    bool heard = false;
    // Handled after the loop, so a window framed and then destroyed in the same batch is already
    // out of shaped_ and is skipped.
    std::vector<xcb_window_t> framed;
    // Errors of shape requests on a window the toolkit has just destroyed arrive here too: nothing to do.
    while (xcb_generic_event_t* event = xcb_poll_for_event(x_->c)) {
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == x_->xfixesEventBase + XCB_XFIXES_SELECTION_NOTIFY) heard = true;
        if (type == XCB_REPARENT_NOTIFY) framed.push_back(reinterpret_cast<xcb_reparent_notify_event_t*>(event)->window);
        if (type == XCB_MAP_NOTIFY) framed.push_back(reinterpret_cast<xcb_map_notify_event_t*>(event)->window);
        // X may reuse a window id, and a later window must not inherit the old one's shapes.
        if (type == XCB_DESTROY_NOTIFY) shaped_.erase(reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window);
        std::free(event);
    }
    for (xcb_window_t window : framed)
        if (const auto it = shaped_.find(window); it != shaped_.end()) applyToAncestors(window, it->second);
    // The last shape requests have no reply that would push them out.
    if (!framed.empty()) xcb_flush(x_->c);
    // The owner is read again rather than taken from the event: a manager that replaced another within one
    // batch of events still counts as running.
    return heard && readOwner();
}

namespace {

// `dx`, `dy`: where the shape's origin lies in `window` (a frame holds its client away from its own corner).
void setRegion(xcb_connection_t* c, xcb_window_t window, xcb_shape_kind_t kind, const std::optional<WindowShape>& shape,
               std::int16_t dx = 0, std::int16_t dy = 0) {
    // No shape removes the region, giving the window back its default full extent. An empty list
    // is different: it sets a region of no rectangles, so nothing is shown or takes input.
    if (!shape) {
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, kind, window, 0, 0, XCB_NONE);
        return;
    }
    std::vector<xcb_rectangle_t> rects;
    rects.reserve(shape->size());
    for (const ShapeRect& r : *shape)
        rects.push_back(xcb_rectangle_t{static_cast<std::int16_t>(r.x), static_cast<std::int16_t>(r.y),
                                        static_cast<std::uint16_t>(r.width), static_cast<std::uint16_t>(r.height)});
    // Unsorted promises nothing about the rectangles' order, so callers may pass them in any. The
    // protocol holds positions in 16 signed bits and sizes in 16 unsigned, and the rectangles must
    // fit.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, window, dx, dy,
                         static_cast<std::uint32_t>(rects.size()), rects.data());
}

}  // namespace

void X11WindowShaper::applyToAncestors(std::uint32_t window, const Regions& regions) {
    xcb_connection_t* c = x_->c;
    for (int depth = 0; depth < 8; ++depth) {
        // Each parent is known only from the previous reply, so this walk cannot be batched. An
        // unframed window's parent is the root, and the walk ends at once.
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!tree || tree->parent == x_->root || tree->parent == XCB_NONE) return;
        const xcb_window_t ancestor = tree->parent;
        Reply<xcb_translate_coordinates_reply_t> origin(
            xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, ancestor, 0, 0), nullptr));
        if (!origin) return;
        // Both kinds are sent each time; one that was never set clears that shape on the ancestor.
        setRegion(c, ancestor, XCB_SHAPE_SK_BOUNDING, regions.bounding, origin->dst_x, origin->dst_y);
        setRegion(c, ancestor, XCB_SHAPE_SK_INPUT, regions.input, origin->dst_x, origin->dst_y);
        window = ancestor;
    }
}

void X11WindowShaper::setBoundingRegion(std::uintptr_t nativeWindow, const std::optional<WindowShape>& shape) {
    const auto window = static_cast<xcb_window_t>(nativeWindow);
    setRegion(x_->c, window, XCB_SHAPE_SK_BOUNDING, shape);
    // follow selects the window's events before the ancestors are looked up, so a reparenting
    // after that lookup is heard and the shapes are applied again.
    follow(window).bounding = shape;
    applyToAncestors(window, shaped_[window]);
    xcb_flush(x_->c);
}

void X11WindowShaper::setInputRegion(std::uintptr_t nativeWindow, const std::optional<WindowShape>& shape) {
    const auto window = static_cast<xcb_window_t>(nativeWindow);
    setRegion(x_->c, window, XCB_SHAPE_SK_INPUT, shape);
    follow(window).input = shape;
    // The remembered bounding region goes along with the new input region, so a frame gets both
    // from either setter.
    applyToAncestors(window, shaped_[window]);
    xcb_flush(x_->c);
}

X11WindowShaper::Regions& X11WindowShaper::follow(std::uint32_t window) {
    // An existing entry is kept as it is, so setting one region does not lose the other.
    auto [it, added] = shaped_.try_emplace(window);
    // Hear about the window being framed (again) and destroyed.
    if (added) xcb::selectEvents(x_->c, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    return it->second;
}

}  // namespace mossle
