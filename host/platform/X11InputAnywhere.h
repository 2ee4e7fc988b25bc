#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "InputAnywhere.h"
#include "core/Result.h"

namespace mossle {

// XInput 2 raw button and key presses on the root window: they arrive wherever the pointer is and whoever
// has the focus or a grab, and the windows they are meant for still get them. Runs on its own xcb connection.
class X11InputAnywhere final : public InputAnywhere {
public:
    // Fails when no X display can be opened or it lacks XInput 2.2.
    static Result<std::unique_ptr<X11InputAnywhere>> open();
    ~X11InputAnywhere() override;

    void setListening(bool listening) override;
    int eventDescriptor() const override;
    InputHeard read() override;
    InputHeard readUntilNow() override;

private:
    struct Connection;
    explicit X11InputAnywhere(std::unique_ptr<Connection> connection);
    void readEscapeKeycodes();

    std::unique_ptr<Connection> x_;
    std::vector<std::uint32_t> escapeKeycodes_;
    bool listening_ = false;
};

}  // namespace mossle
