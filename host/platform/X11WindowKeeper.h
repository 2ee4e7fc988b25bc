#pragma once
#include <memory>

#include "WindowKeeper.h"

namespace mossle {

// The X11 window keeper, on an xcb connection of its own. It hears every change of the root window's
// children (maps, unmaps, restacks) and of the manager's client list, and restacks the kept window (an
// override-redirect window, which no manager restacks) right above the highest ordinary application window.
class X11WindowKeeper final : public WindowKeeper {
public:
    // Fails when no X display can be opened.
    static Result<std::unique_ptr<X11WindowKeeper>> open();
    ~X11WindowKeeper() override;

    Result<Rect> geometry(std::uintptr_t nativeWindow) override;
    void keepAbove(std::uintptr_t nativeWindow) override;
    int eventDescriptor() const override;
    bool stackingChanged() override;
    bool restack() override;

private:
    struct Connection;
    explicit X11WindowKeeper(std::unique_ptr<Connection> connection);

    std::unique_ptr<Connection> x_;
    std::uint32_t kept_ = 0;
};

}  // namespace mossle
