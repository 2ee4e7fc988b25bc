#pragma once
#include <map>
#include <memory>

#include "WindowShaper.h"
#include "core/Result.h"

namespace mossle {

// The compositing manager is the owner of the screen's _NET_WM_CM_S<n> selection: its changes of owner are
// followed through XFixes. Shapes are the X shape extension's bounding and input regions; some window
// managers copy a client's shapes onto their frame, others do not, so the frame and any window between it
// and the client get them here (and again whenever the client is framed anew). Runs on its own xcb connection.
class X11WindowShaper final : public WindowShaper {
public:
    // Fails when no X display can be opened or it lacks the shape or XFixes extension.
    static Result<std::unique_ptr<X11WindowShaper>> open();
    ~X11WindowShaper() override;

    bool compositing() const override { return compositing_; }
    int eventDescriptor() const override;
    bool compositorChanged() override;
    void setBoundingRegion(std::uintptr_t nativeWindow, const std::optional<WindowShape>& shape) override;
    void setInputRegion(std::uintptr_t nativeWindow, const std::optional<WindowShape>& shape) override;

private:
    struct Connection;
    explicit X11WindowShaper(std::unique_ptr<Connection> connection);
    bool readOwner();
    struct Regions {
        std::optional<WindowShape> bounding;
        std::optional<WindowShape> input;
    };
    void applyToAncestors(std::uint32_t window, const Regions& regions);
    Regions& follow(std::uint32_t window);

    std::unique_ptr<Connection> x_;
    std::map<std::uint32_t, Regions> shaped_;
    bool compositing_ = false;
};

}  // namespace mossle
