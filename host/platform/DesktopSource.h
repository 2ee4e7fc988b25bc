#pragma once
// A source of desktop facts better than the X server on a Wayland session: the compositor's own list of
// every window (native ones included), its pointer and its full-screen state. Until a source has reported,
// and for what it cannot tell, the X server's facts stand.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "DesktopChanges.h"
#include "core/CompositorReport.h"
#include "core/Geometry.h"

namespace mossle {

class DesktopSource {
public:
    virtual ~DesktopSource() = default;

    // "kwin", "gnome", "sway": also the prefix of the window ids it reports.
    virtual std::string name() const = 0;
    // The shown windows front-most first in the compositor's coordinates; none before the first report.
    virtual std::optional<std::vector<ReportedWindow>> windows() const = 0;
    // The pointer in the compositor's coordinates; none where the source cannot tell (sway) or has not yet.
    virtual std::optional<Point> pointer() const = 0;
    // Whether the pet's X window `window` should now let input pass, where the compositor can be asked for
    // that (its X input region is not honoured for XWayland windows everywhere). Returns false where it
    // cannot: the X input region is all there is then.
    virtual bool setPetPassesInput(std::uintptr_t window, bool passes) {
        (void)window;
        (void)passes;
        return false;
    }
    // A note for the user about this source, shown once in the menu: "gnome-login" when the GNOME Shell
    // extension is installed but the running shell loads it only at the next log-in; empty otherwise.
    virtual std::string userNote() const { return {}; }

    // Called on the main thread after each report that changed something.
    void setListener(std::function<void(const DesktopChanges&)> listener) { listener_ = std::move(listener); }

protected:
    void changed(const DesktopChanges& changes) {
        if (listener_ && changes.any()) listener_(changes);
    }

private:
    std::function<void(const DesktopChanges&)> listener_;
};

}  // namespace mossle
