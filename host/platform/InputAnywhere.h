#pragma once
// Mouse presses and the Escape key anywhere on the desktop, whichever window they go to and whichever has
// the keyboard focus: heard, never taken away from that window. An open menu closes on them. One
// implementation per platform.
#include <vector>

#include "core/Geometry.h"

namespace mossle {

struct InputHeard {
    struct Press {
        int button = 0;   // 1 left, 2 middle, 3 right, 4 and up the wheel and extra buttons
        Point position;   // the pointer when the press was read (desktop pixels)
    };
    std::vector<Press> presses;
    bool escape = false;
};

class InputAnywhere {
public:
    virtual ~InputAnywhere() = default;

    // Listens (or stops listening) to presses and keys; nothing is heard while off.
    virtual void setListening(bool listening) = 0;
    // Becomes readable when input was heard.
    virtual int eventDescriptor() const = 0;
    // What was heard and not yet read, without waiting.
    virtual InputHeard read() = 0;
    // Everything the window system heard up to now, waiting for it (one round trip): no press made before
    // this call is read after it.
    virtual InputHeard readUntilNow() = 0;
};

}  // namespace mossle
