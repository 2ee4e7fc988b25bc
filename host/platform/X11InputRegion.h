#pragma once
#include <memory>

#include "InputRegion.h"
#include "core/Result.h"

namespace mossle {

// The input shape (X shape extension) of a window, on an xcb connection of its own.
class X11InputRegion final : public InputRegion {
public:
    // Fails when no X display can be opened or it has no shape extension.
    static Result<std::unique_ptr<X11InputRegion>> open();
    ~X11InputRegion() override;

    std::optional<std::pair<std::uint32_t, std::uint32_t>> size(std::uintptr_t window) override;
    void takeOnly(std::uintptr_t window, const std::vector<PixelRect>& region) override;
    void restore(std::uintptr_t window, bool takes) override;

private:
    struct Connection;
    explicit X11InputRegion(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> x_;
};

}  // namespace mossle
