/*
 * Sets which parts of a window catch the mouse, using the input shape of the X shape extension.
 * takeOnly() limits input to a list of rectangles, and restore() replaces that with either the
 * whole window or nothing. The window's drawn shape is left alone.
 */
#include "X11InputRegion.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>

#include "XcbDisplayConnection.h"
#include "XcbReplies.h"

namespace mossle {

using xcb::Reply;

struct X11InputRegion::Connection : xcb::DisplayConnection {};

Result<std::unique_ptr<X11InputRegion>> X11InputRegion::open() {
    auto x = std::make_unique<Connection>();
    if (auto opened = x->open(); !opened) return opened.takeError();
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(x->c, &xcb_shape_id);
    if (!shape || !shape->present) return fail("the X server has no shape extension");
    return std::unique_ptr<X11InputRegion>(new X11InputRegion(std::move(x)));
}

X11InputRegion::X11InputRegion(std::unique_ptr<Connection> connection) : x_(std::move(connection)) {}
X11InputRegion::~X11InputRegion() = default;

// Costs a round trip and gives the size without the X border, or none when the server no longer
// knows the window.
std::optional<std::pair<std::uint32_t, std::uint32_t>> X11InputRegion::size(std::uintptr_t window) {
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(x_->c, xcb_get_geometry(x_->c, static_cast<xcb_window_t>(window)), nullptr));
    if (!geometry) return std::nullopt;
    return std::pair<std::uint32_t, std::uint32_t>{geometry->width, geometry->height};
}

// Replaces any earlier input region; an empty list leaves the window catching nothing. Rectangles
// are relative to the window's corner and must fit X's 16-bit fields, since the casts do not
// clamp.
void X11InputRegion::takeOnly(std::uintptr_t window, const std::vector<PixelRect>& region) {
    std::vector<xcb_rectangle_t> rectangles;
    rectangles.reserve(region.size());
    for (const PixelRect& r : region)
        rectangles.push_back({static_cast<std::int16_t>(r.x), static_cast<std::int16_t>(r.y), static_cast<std::uint16_t>(r.width),
                              static_cast<std::uint16_t>(r.height)});
    // UNSORTED promises the server nothing about the order, so the rectangles may come in any
    // order and overlap.
    xcb_shape_rectangles(x_->c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, static_cast<xcb_window_t>(window), 0,
                         0, static_cast<std::uint32_t>(rectangles.size()), rectangles.data());
    // Sends the request without waiting for it to be carried out, unlike restore().
    xcb_flush(x_->c);
}

void X11InputRegion::restore(std::uintptr_t window, bool takes) {
    const auto w = static_cast<xcb_window_t>(window);
    // A mask of None removes the input shape altogether, whereas zero rectangles set an empty one,
    // through which clicks reach whatever lies below.
    if (takes)
        xcb_shape_mask(x_->c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, w, 0, 0, XCB_NONE);  // the default: the whole window
    else
        xcb_shape_rectangles(x_->c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, w, 0, 0, 0, nullptr);
    // A round trip: the server has carried it out before any request the toolkit sends after this.
    std::free(xcb_get_input_focus_reply(x_->c, xcb_get_input_focus(x_->c), nullptr));
}

}  // namespace mossle
