#pragma once
// Desktop facts from GNOME Shell (mutter on Wayland): the pet's shell extension pushes window changes and
// pointer moves to CompositorBusReports, and lets the pet's window pass input when asked (mutter does not
// follow an XWayland window's input region once it is mapped). An extension installed while the shell runs is
// loaded only at the next log-in: until then the X server's facts stand and the user is told once.
#include <memory>
#include <optional>
#include <utility>

#include "CompositorBusReports.h"
#include "DesktopSource.h"

namespace mossle {

inline constexpr const char* kGnomeExtensionUuid = "desktop-pet@mossle.com";

class GnomeShellDesktopSource final : public DesktopSource {
public:
    // Fails when the bus name cannot be had.
    static Result<std::unique_ptr<GnomeShellDesktopSource>> open();

    std::string name() const override { return "gnome"; }
    std::optional<std::vector<ReportedWindow>> windows() const override { return reports_->facts().windows; }
    std::optional<Point> pointer() const override { return reports_->facts().pointer; }
    bool setPetPassesInput(std::uintptr_t window, bool passes) override;
    std::string userNote() const override { return loginNeeded_ ? "gnome-login" : ""; }

private:
    explicit GnomeShellDesktopSource(std::unique_ptr<CompositorBusReports> reports);
    // Asks the extension for a full report; when it does not answer, finds out why.
    void reach();
    void extensionMissing();
    void extensionReached();
    bool sendPassesInput();

    std::unique_ptr<CompositorBusReports> reports_;
    bool loginNeeded_ = false;
    bool extensionLive_ = false;
    // The last wish for the pet's window, sent again once the extension answers (it may come up after it).
    std::optional<std::pair<std::uintptr_t, bool>> passesInput_;
};

}  // namespace mossle
