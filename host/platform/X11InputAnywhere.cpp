/*
 * Hears mouse buttons and the Escape key across the whole display through raw XInput events.
 * open() checks the XInput version and looks up which keycodes produce Escape, but nothing is
 * selected until setListening(true). read() then drains the queue into one InputHeard, and
 * readUntilNow() does the same after making sure that everything the server has produced so far
 * has arrived.
 */
#include "X11InputAnywhere.h"

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <cstdlib>

#include "XcbDisplayConnection.h"
#include "XcbReplies.h"

namespace mossle {

using xcb::Reply;

namespace {

// Raw key events carry keycodes, which depend on the keyboard mapping, so this keysym is
// translated to keycodes before any comparison.
constexpr std::uint32_t kEscapeKeysym = 0xff1b;

}  // namespace

struct X11InputAnywhere::Connection : xcb::DisplayConnection {
    std::uint8_t xinputOpcode = 0;
};

Result<std::unique_ptr<X11InputAnywhere>> X11InputAnywhere::open() {
    auto x = std::make_unique<Connection>();
    if (auto opened = x->open(); !opened) return opened.takeError();
    // The returned data belongs to the connection's cache and must not be freed, unlike the
    // replies held in Reply.
    const xcb_query_extension_reply_t* xi = xcb_get_extension_data(x->c, &xcb_input_id);
    if (!xi || !xi->present) return fail("the X server has no XInput extension");
    // Raw events reach a client that did not grab only from XInput 2.1 on; 2.2 is what the server is asked for.
    Reply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(x->c, xcb_input_xi_query_version(x->c, 2, 2), nullptr));
    // Versions 1.x, 2.0 and 2.1 are refused; 2.2 and anything higher pass.
    if (!version || version->major_version < 2 || (version->major_version == 2 && version->minor_version < 2))
        return fail("the X server has no XInput 2.2");
    x->xinputOpcode = xi->major_opcode;
    auto watch = std::unique_ptr<X11InputAnywhere>(new X11InputAnywhere(std::move(x)));
    watch->readEscapeKeycodes();
    return watch;
}

X11InputAnywhere::X11InputAnywhere(std::unique_ptr<Connection> connection) : x_(std::move(connection)) {}
X11InputAnywhere::~X11InputAnywhere() = default;

int X11InputAnywhere::eventDescriptor() const { return xcb_get_file_descriptor(x_->c); }

void X11InputAnywhere::readEscapeKeycodes() {
    const xcb_setup_t* setup = xcb_get_setup(x_->c);
    const std::uint8_t first = setup->min_keycode;
    // With keycodes 8 to 255 this is 248, which still fits the 8-bit count of the request.
    const std::uint8_t count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    Reply<xcb_get_keyboard_mapping_reply_t> mapping(
        xcb_get_keyboard_mapping_reply(x_->c, xcb_get_keyboard_mapping(x_->c, first, count), nullptr));
    // Cleared before the check, so after a failed read no key counts as Escape, while button
    // presses are still heard.
    escapeKeycodes_.clear();
    if (!mapping || mapping->keysyms_per_keycode == 0) return;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int total = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
    for (int i = 0; i < total; ++i)
        if (keysyms[i] == kEscapeKeysym) {
            // The table holds one row of keysyms_per_keycode entries for each keycode. With first
            // = 8 and 7 entries per row, index 10 lies in row 10 / 7 = 1, which is keycode 9.
            const std::uint32_t keycode = first + static_cast<std::uint32_t>(i / mapping->keysyms_per_keycode);
            // Escape may stand in several columns of one row; the keycode is kept once.
            if (std::find(escapeKeycodes_.begin(), escapeKeycodes_.end(), keycode) == escapeKeycodes_.end())
                escapeKeycodes_.push_back(keycode);
        }
}

void X11InputAnywhere::setListening(bool listening) {
    if (listening == listening_) return;
    listening_ = listening;
    // The request expects the mask words directly behind the header, and the header announces one,
    // so the two must stay adjacent in this order. A zero mask ends the selection.
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
                listening ? std::uint32_t{XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS} : 0u};
    xcb_input_xi_select_events(x_->c, x_->root, 1, &selection.head);
    xcb_flush(x_->c);
}

InputHeard X11InputAnywhere::read() {
    InputHeard heard;
    bool pressed = false;
    std::vector<int> buttons;
    while (xcb_generic_event_t* event = xcb_poll_for_event(x_->c)) {
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_GE_GENERIC) {
            const auto* generic = reinterpret_cast<xcb_ge_generic_event_t*>(event);
            // Presses still queued when listening was switched off are dropped here.
            if (generic->extension == x_->xinputOpcode && listening_) {
                if (generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
                    buttons.push_back(static_cast<int>(reinterpret_cast<xcb_input_raw_button_press_event_t*>(event)->detail));
                    pressed = true;
                } else if (generic->event_type == XCB_INPUT_RAW_KEY_PRESS) {
                    const auto keycode = reinterpret_cast<xcb_input_raw_key_press_event_t*>(event)->detail;
                    if (std::find(escapeKeycodes_.begin(), escapeKeycodes_.end(), keycode) != escapeKeycodes_.end())
                        heard.escape = true;
                }
            }
        } else if (type == XCB_MAPPING_NOTIFY) {
            // Done inside the loop, so key presses later in the queue are compared with the new
            // keycodes.
            readEscapeKeycodes();  // the keyboard layout changed
        }
        std::free(event);
    }
    if (pressed) {
        // Raw events carry no position: the pointer is read once, right after they arrived.
        Reply<xcb_query_pointer_reply_t> pointer(xcb_query_pointer_reply(x_->c, xcb_query_pointer(x_->c, x_->root), nullptr));
        // If the pointer cannot be read, the presses are still reported, at a point far outside
        // the 16-bit range of X coordinates. All presses of one batch share one position.
        const Point position = pointer ? Point{static_cast<double>(pointer->root_x), static_cast<double>(pointer->root_y)}
                                       : Point{-1e9, -1e9};
        for (int button : buttons) heard.presses.push_back(InputHeard::Press{button, position});
    }
    return heard;
}

// What has the focus does not matter; the request serves only because it has a reply to wait for.
InputHeard X11InputAnywhere::readUntilNow() {
    // Events the server produced before it answers this request arrive before the answer.
    std::free(xcb_get_input_focus_reply(x_->c, xcb_get_input_focus(x_->c), nullptr));
    return read();
}

}  // namespace mossle
