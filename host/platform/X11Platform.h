#pragma once
#include <memory>

#include "DesktopPlatform.h"

namespace mossle {

// Talks to the X server over its own xcb connection, separate from Qt's. Requests are pipelined: a
// window list of any length costs about one round trip.
class X11Platform final : public DesktopPlatform {
public:
    // Fails when no X display can be opened.
    static Result<std::unique_ptr<X11Platform>> open();
    ~X11Platform() override;

    Result<PointerState> pointer() override;
    std::vector<RawWindow> windowList(double unitScale) override;
    void setFramePassesInput(std::uintptr_t nativeWindow, bool passes) override;
    void keepOffTaskbar(std::uintptr_t nativeWindow) override;
    void useAccessoryActivationPolicy() override;
    std::string surfaceIdPrefix() const override { return "x11-"; }

private:
    struct Connection;
    explicit X11Platform(std::unique_ptr<Connection> connection);
    void applyFramePassThrough();
    void handlePendingEvents();

    std::unique_ptr<Connection> x_;
    // The window whose frame should let input pass, and whether it should now.
    std::uint32_t passThroughWindow_ = 0;
    std::uint32_t passThroughFrame_ = 0;
    bool framePasses_ = false;
};

}  // namespace mossle
