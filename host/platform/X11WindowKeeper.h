#pragma once
#include <memory>

#include "WindowKeeper.h"

namespace mossle {

// The X11 window keeper, on an xcb connection of its own. It hears every change of the root window's
// children (maps, unmaps, restacks), of the manager's client list and every mouse press (raw input), sorts the
// root's children into the kinds the stacking policies weigh, and restacks the kept window (an
// override-redirect window, which no manager restacks).
class X11WindowKeeper final : public WindowKeeper {
public:
    // Fails when no X display can be opened.
    static Result<std::unique_ptr<X11WindowKeeper>> open();
    ~X11WindowKeeper() override;

    Result<Rect> geometry(std::uintptr_t nativeWindow) override;
    void keep(std::uintptr_t nativeWindow) override;
    void keepUnder(std::uintptr_t nativeWindow) override;
    int eventDescriptor() const override;
    KeeperChanges readChanges() override;
    std::optional<std::vector<StackEntry>> stack() override;
    void restack(const Restack& place) override;

private:
    struct Connection;
    explicit X11WindowKeeper(std::unique_ptr<Connection> connection);

    std::unique_ptr<Connection> x_;
    std::uint32_t kept_ = 0;
    std::uint32_t under_ = 0;
};

}  // namespace mossle
