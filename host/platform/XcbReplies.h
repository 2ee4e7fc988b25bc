#pragma once
// Small helpers for xcb replies: ownership of a reply and the items of a 32-bit property.
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace mossle::xcb {

template <class T>
struct FreeReply {
    void operator()(T* reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply<T>>;

// The items of a 32-bit property (CARDINAL, WINDOW or ATOM lists); empty when unset or unreadable.
inline std::vector<std::uint32_t> longs(const xcb_get_property_reply_t* reply) {
    if (!reply || reply->format != 32) return {};
    const auto* items = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    return std::vector<std::uint32_t>(items, items + xcb_get_property_value_length(reply) / 4);
}

inline bool contains(const std::vector<std::uint32_t>& list, std::uint32_t item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

inline xcb_get_property_cookie_t property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
    return xcb_get_property(c, 0, window, name, type, 0, 1 << 16);
}

inline Reply<xcb_get_property_reply_t> propertyReply(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
    return Reply<xcb_get_property_reply_t>(xcb_get_property_reply(c, cookie, nullptr));
}

}  // namespace mossle::xcb
