/*
 * Connects to the pet's GNOME Shell extension over the session bus and passes its window and
 * pointer reports on as desktop changes. Opening takes the bus reports, then sends a Refresh
 * without waiting. An answer or a report marks the extension as reached, while an error starts a
 * search for the reason: switched off, installed too late for this shell, or absent. The wish for
 * input to pass through the pet's window is kept, so one made before the extension answers is sent
 * on first contact.
 */
#include "GnomeShellDesktopSource.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QProcess>
#include <QStandardPaths>

namespace mossle {

namespace {

const QString kShell = QStringLiteral("org.gnome.Shell");
const QString kExtensionPath = QStringLiteral("/com/mossle/DesktopPet/Shell");
const QString kExtensionInterface = QStringLiteral("com.mossle.DesktopPet.Shell");
// Used for the calls made asynchronously, so these five seconds delay only the error reply and
// hold up no thread.
constexpr int kCallTimeoutMs = 5000;
// A shell that does not answer this soon is not waited for on the main thread.
constexpr int kInputCallTimeoutMs = 500;

QString uuid() { return QString::fromUtf8(kGnomeExtensionUuid); }

// gnome-shell's ExtensionState: ENABLED 1, DISABLED 2, INITIALIZED 6 (loaded, never enabled).
bool loadedButOff(double state) { return state == 2 || state == 6; }

}  // namespace

Result<std::unique_ptr<GnomeShellDesktopSource>> GnomeShellDesktopSource::open() {
    auto reports = CompositorBusReports::open(kShell);
    if (!reports) return reports.takeError();
    std::unique_ptr<GnomeShellDesktopSource> source(new GnomeShellDesktopSource(std::move(reports).value()));
    // Returns before the extension has answered, so a missing extension does not make opening
    // fail.
    source->reach();
    return source;
}

GnomeShellDesktopSource::GnomeShellDesktopSource(std::unique_ptr<CompositorBusReports> reports) : reports_(std::move(reports)) {
    // A report proves the extension is running just as a Refresh reply does, so it is marked as
    // reached before the change is passed on.
    reports_->setListener([this](const ReportChanges& c) {
        extensionReached();
        changed(DesktopChanges{.pointerMoved = c.pointer, .windowsChanged = c.windows, .activeWindowChanged = c.activeWindow});
    });
}

void GnomeShellDesktopSource::reach() {
    QDBusMessage refresh = QDBusMessage::createMethodCall(kShell, kExtensionPath, kExtensionInterface, QStringLiteral("Refresh"));
    // `reports_` is parent and context of the watcher: once it is destroyed the callback can no
    // longer run with a dangling `this`.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(refresh, kCallTimeoutMs), reports_.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, reports_.get(), [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        // The reply's content is not used; the facts themselves come through the listener.
        if (call->isError()) extensionMissing();
        else extensionReached();
    });
}

void GnomeShellDesktopSource::extensionMissing() {
    QDBusMessage info = QDBusMessage::createMethodCall(kShell, QStringLiteral("/org/gnome/Shell"), QStringLiteral("org.gnome.Shell.Extensions"),
                                                       QStringLiteral("GetExtensionInfo"));
    info << uuid();
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(info, kCallTimeoutMs), reports_.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, reports_.get(), [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QVariantMap> reply = *call;
        // A failed call and an empty answer are treated alike: both lead to the search for
        // installed files below.
        const QVariantMap details = reply.isValid() ? reply.value() : QVariantMap();
        if (!details.isEmpty()) {
            // Loaded by the shell but switched off: switched on, and it reports by itself.
            if (loadedButOff(details.value(QStringLiteral("state")).toDouble())) {
                QDBusMessage enable = QDBusMessage::createMethodCall(kShell, QStringLiteral("/org/gnome/Shell"),
                                                                     QStringLiteral("org.gnome.Shell.Extensions"), QStringLiteral("EnableExtension"));
                enable << uuid();
                QDBusConnection::sessionBus().asyncCall(enable, kCallTimeoutMs);
            }
            // An extension the shell knows in some other state, such as 1, is left alone, and no
            // log-in note is raised.
            return;
        }
        // Unknown to the running shell: installed after it started, or not installed at all.
        const QString installed = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                         QStringLiteral("gnome-shell/extensions/%1/metadata.json").arg(uuid()));
        // Not installed: `loginNeeded_` stays false, since logging in again would not help.
        if (installed.isEmpty()) return;
        loginNeeded_ = true;
        // Switched on for the next log-in (the shell's list of enabled extensions; an unknown one cannot be
        // enabled over the bus). The list is read, extended and written back through GSettings' own tool.
        auto* get = new QProcess(reports_.get());
        QObject::connect(get, &QProcess::finished, reports_.get(), [get](int code, QProcess::ExitStatus) {
            get->deleteLater();
            // Without a successful read nothing is written, or the user's other extensions could
            // be dropped from the list.
            if (code != 0) return;
            QString list = QString::fromUtf8(get->readAllStandardOutput()).trimmed();
            // The quotes are part of the search, so a longer identifier that merely contains this
            // one does not count as a match.
            if (list.contains(QLatin1Char('\'') + uuid() + QLatin1Char('\''))) return;
            // GSettings prints an empty string array as `@as []`; without the type prefix it is
            // `[]`, which the next step compares with.
            if (list.startsWith(QStringLiteral("@as"))) list = list.mid(3).trimmed();
            // A filled list loses its closing bracket and gets the new entry: `['a']` becomes
            // `['a'`, then `['a', '<uuid>']`.
            list = list == QStringLiteral("[]") ? QStringLiteral("['%1']").arg(uuid()) : list.chopped(1) + QStringLiteral(", '%1']").arg(uuid());
            QProcess::startDetached(QStringLiteral("gsettings"), {QStringLiteral("set"), QStringLiteral("org.gnome.shell"),
                                                                  QStringLiteral("enabled-extensions"), list});
        });
        get->start(QStringLiteral("gsettings"), {QStringLiteral("get"), QStringLiteral("org.gnome.shell"), QStringLiteral("enabled-extensions")});
    });
}

void GnomeShellDesktopSource::extensionReached() {
    loginNeeded_ = false;
    // Runs on every report, so the stored wish is sent only on the first contact.
    if (extensionLive_) return;
    extensionLive_ = true;
    if (passesInput_) sendPassesInput();
}

bool GnomeShellDesktopSource::setPetPassesInput(std::uintptr_t window, bool passes) {
    // Stored before the check, so a wish that returns false here because the extension is not live
    // yet still goes out from extensionReached().
    passesInput_ = {window, passes};
    return extensionLive_ && sendPassesInput();
}

// Needs `passesInput_` to be set, which both callers ensure. An error reply or a timeout gives
// false.
bool GnomeShellDesktopSource::sendPassesInput() {
    QDBusMessage message =
        QDBusMessage::createMethodCall(kShell, kExtensionPath, kExtensionInterface, QStringLiteral("SetPassesInput"));
    message << static_cast<quint64>(passesInput_->first) << passesInput_->second;
    // Waited for (about a millisecond): the region is to be in force before the decision's snapshot answers.
    return QDBusConnection::sessionBus().call(message, QDBus::Block, kInputCallTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

}  // namespace mossle
