#pragma once
// Listens to the X server instead of asking it over and over: pointer motion (XInput 2 raw motion on the
// root window, which arrives wherever the pointer is and whoever has grabbed it), top-level windows
// appearing, vanishing, moving, resizing and restacking (structure events on the root window, whose children
// are the window manager's frames), and the active window and its full-screen state (EWMH properties).
// Runs on its own xcb connection; the shell watches `fileDescriptor()` and calls `readEvents()`.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "DesktopChanges.h"
#include "core/FullScreenCover.h"
#include "core/Result.h"

namespace mossle {

class X11EventMonitor {
public:
    // Fails when no X display can be opened.
    static Result<std::unique_ptr<X11EventMonitor>> open();
    ~X11EventMonitor();

    int fileDescriptor() const;
    // False when the server has no XInput 2.2: pointer motion is not reported then.
    bool reportsPointer() const;
    // False without an EWMH window manager: no active window, so no full-screen detection.
    bool reportsActiveWindow() const;

    // The application's own top-level windows (and, found here, the frames around them): their changes
    // are not another application's.
    void setOwnWindows(const std::vector<std::uintptr_t>& windows);

    // Reads every event that has arrived, without waiting.
    DesktopChanges readEvents();

    // The active window now (one round trip), or none.
    std::optional<ActiveWindow> activeWindow();

private:
    struct Connection;
    explicit X11EventMonitor(std::unique_ptr<Connection> connection);
    void watchActiveWindow(std::uint32_t window);
    void refreshOwnFrames();
    bool isOwn(std::uint32_t window) const;

    std::unique_ptr<Connection> x_;
    std::vector<std::uint32_t> ownWindows_;
    std::vector<std::uint32_t> ownFrames_;
    std::uint32_t watchedActive_ = 0;
};

}  // namespace mossle
