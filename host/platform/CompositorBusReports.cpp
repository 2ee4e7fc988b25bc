/*
 * Registers an object on the session bus and takes desktop reports from one sender, the current
 * owner of the compositor's bus name. That owner is cached, updated by a watcher and looked up
 * again when a sender does not match. An accepted report is parsed, merged into the stored facts,
 * and then announced to the listener.
 */
#include "CompositorBusReports.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <cstdio>

namespace mossle {

Result<std::unique_ptr<CompositorBusReports>> CompositorBusReports::open(const QString& compositorName) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return fail("no session bus");
    std::unique_ptr<CompositorBusReports> reports(new CompositorBusReports(compositorName));
    // The object is exported before the name is claimed, so a client that sees the name finds the
    // object already there.
    if (!bus.registerObject(QString::fromUtf8(kReportPath), reports.get(), QDBusConnection::ExportScriptableSlots))
        return fail("cannot register the report object");
    // Not queued behind another owner: a second pet on this session keeps the X server's facts.
    const auto reply = bus.interface()->registerService(QString::fromUtf8(kReportService), QDBusConnectionInterface::DontQueueService,
                                                        QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        bus.unregisterObject(QString::fromUtf8(kReportPath));
        return fail("the report name is taken");
    }
    return reports;
}

CompositorBusReports::CompositorBusReports(const QString& compositorName) : compositorName_(compositorName) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    ownerWatch_ = new QDBusServiceWatcher(compositorName, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(ownerWatch_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) { compositorOwner_ = newOwner; });
    // The watcher tells only of later changes, so an owner already on the bus has to be looked up
    // once.
    refreshOwner();
}

CompositorBusReports::~CompositorBusReports() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(QString::fromUtf8(kReportPath));
    bus.interface()->unregisterService(QString::fromUtf8(kReportService));
}

void CompositorBusReports::refreshOwner() {
    const auto owner = QDBusConnection::sessionBus().interface()->serviceOwner(compositorName_);
    // A failed lookup clears the owner, and an empty owner matches no sender.
    compositorOwner_ = owner.isValid() ? owner.value() : QString();
}

void CompositorBusReports::Report(const QString& text) {
    const QString sender = message().service();
    if (compositorOwner_.isEmpty() || sender != compositorOwner_) {
        // The compositor may have started after us and its name's change not come in yet.
        refreshOwner();
        // With no owner cached and the compositor at :1.9, a report from :1.9 passes here after
        // the lookup, while one from :1.4 is refused.
        if (compositorOwner_.isEmpty() || sender != compositorOwner_) {
            ++refused_;
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("only the compositor reports"));
            return;
        }
    }
    // Checked on the UTF-16 length first: UTF-8 takes at least one byte per unit.
    if (static_cast<std::size_t>(text.size()) > kMaxCompositorReportBytes) {
        ++refused_;
        return;
    }
    auto report = parseCompositorReport(text.toStdString());
    if (!report) {
        // Logged only when nothing was refused before, so repeated bad reports do not flood
        // stderr.
        if (refused_++ == 0) std::fprintf(stderr, "Mossle: a desktop report was refused: %s\n", report.error().c_str());
        return;
    }
    const ReportChanges changes = applyReport(facts_, std::move(report).value());
    // The facts are already updated here, so a listener can read them through facts().
    if (listener_ && (changes.windows || changes.activeWindow || changes.pointer)) listener_(changes);
}

}  // namespace mossle
