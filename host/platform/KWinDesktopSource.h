#pragma once
// Desktop facts from KWin (Plasma on Wayland): the host loads its desktop script into KWin over the session
// bus (org.kde.kwin.Scripting) and the script pushes every window change and pointer move back to
// CompositorBusReports. The script is unloaded again when the host ends.
#include <QTemporaryFile>
#include <memory>

#include "CompositorBusReports.h"
#include "DesktopSource.h"

namespace mossle {

class KWinDesktopSource final : public DesktopSource {
public:
    // Fails when the bus name cannot be had or KWin does not take the script.
    static Result<std::unique_ptr<KWinDesktopSource>> open();
    ~KWinDesktopSource() override;

    std::string name() const override { return "kwin"; }
    std::optional<std::vector<ReportedWindow>> windows() const override { return reports_->facts().windows; }
    std::optional<Point> pointer() const override { return reports_->facts().pointer; }

private:
    explicit KWinDesktopSource(std::unique_ptr<CompositorBusReports> reports);
    Status loadScript();

    std::unique_ptr<CompositorBusReports> reports_;
    std::unique_ptr<QTemporaryFile> scriptFile_;
    bool loaded_ = false;
};

}  // namespace mossle
