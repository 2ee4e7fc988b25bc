#pragma once
// The host's end of the session bus for a compositor's desktop reports (the KWin script, the GNOME Shell
// extension): the name "com.mossle.DesktopPet" with the object /com/mossle/DesktopPet/Desktop, whose one
// method `Report(s)` takes a report text (core/CompositorReport.h). Only the compositor may report: a call
// from any other bus client than the current owner of the compositor's well-known name is refused, and
// every report is checked whole before any of it is used.
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "core/CompositorReport.h"
#include "core/Result.h"

class QDBusServiceWatcher;

namespace mossle {

inline constexpr const char* kReportService = "com.mossle.DesktopPet";
inline constexpr const char* kReportPath = "/com/mossle/DesktopPet/Desktop";
inline constexpr const char* kReportInterface = "com.mossle.DesktopPet.Desktop";

class CompositorBusReports final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.mossle.DesktopPet.Desktop")
public:
    // Fails without a session bus, or when another program (another pet) holds the name.
    static Result<std::unique_ptr<CompositorBusReports>> open(const QString& compositorName);
    ~CompositorBusReports() override;

    const CompositorFacts& facts() const { return facts_; }
    void setListener(std::function<void(const ReportChanges&)> listener) { listener_ = std::move(listener); }
    // Reports refused so far (wrong sender, or a text that did not pass the checks).
    int refused() const { return refused_; }

public slots:
    Q_SCRIPTABLE Q_NOREPLY void Report(const QString& text);

private:
    explicit CompositorBusReports(const QString& compositorName);
    void refreshOwner();

    QString compositorName_;
    QString compositorOwner_;  // unique bus name of the compositor now; empty while none
    QDBusServiceWatcher* ownerWatch_ = nullptr;
    CompositorFacts facts_;
    std::function<void(const ReportChanges&)> listener_;
    int refused_ = 0;
};

}  // namespace mossle
