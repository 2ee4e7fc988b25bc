#pragma once
// Raw input events (XInput 2.2): they reach a client that selects them on the root window whichever window the
// pointer is over and whoever holds a grab, for real devices and for synthetic input (XTest) alike.
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdint>

#include "XcbReplies.h"

namespace mossle::xcb {

// Selects the raw events in `mask` (XCB_INPUT_XI_EVENT_MASK_RAW_…) of every master device on `root`. The answer
// is the extension's major opcode, which the events carry, or 0 when the server has no XInput 2.2.
inline std::uint8_t selectRawInput(xcb_connection_t* c, xcb_window_t root, std::uint32_t mask) {
    const xcb_query_extension_reply_t* xi = xcb_get_extension_data(c, &xcb_input_id);
    if (!xi || !xi->present) return 0;
    Reply<xcb_input_xi_query_version_reply_t> version(xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    if (!version || version->major_version < 2 || (version->major_version == 2 && version->minor_version < 2)) return 0;
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, mask};
    xcb_input_xi_select_events(c, root, 1, &selection.head);
    return xi->major_opcode;
}

// Whether `event` is the raw event `type` (XCB_INPUT_RAW_…) of the extension with `opcode`.
inline bool isRawEvent(const xcb_generic_event_t* event, std::uint8_t opcode, std::uint16_t type) {
    if (opcode == 0 || (event->response_type & 0x7f) != XCB_GE_GENERIC) return false;
    const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
    return generic->extension == opcode && generic->event_type == type;
}

}  // namespace mossle::xcb
