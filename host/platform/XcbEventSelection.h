#pragma once
// Choosing which events of a window an xcb connection hears.
#include <xcb/xcb.h>

#include <cstdint>

namespace mossle::xcb {

// A window's own properties and structure: it changing a property, moving, resizing, being shown, hidden or
// reparented.
inline constexpr std::uint32_t propertyAndStructureEvents = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;

// Asked of the root: every map, unmap, move and restack of a top-level window, and the root's own properties
// (the window manager's lists).
inline constexpr std::uint32_t topLevelEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;

// A connection has one selection a window: this replaces what it chose for the window before.
inline void selectEvents(xcb_connection_t* c, xcb_window_t window, std::uint32_t mask) {
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
}

}  // namespace mossle::xcb
