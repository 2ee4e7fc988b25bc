#include "KWinDesktopSource.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace mossle {

namespace {

const QString kKWin = QStringLiteral("org.kde.KWin");
const QString kScripting = QStringLiteral("org.kde.kwin.Scripting");
// The script's plugin name, the same as the installed package's, so one loaded copy replaces the other.
const QString kPluginName = QStringLiteral("com.mossle.desktop-pet");
constexpr int kCallTimeoutMs = 5000;

QDBusMessage call(const QString& path, const QString& interface, const QString& method, const QVariantList& args = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(kKWin, path, interface, method);
    message.setArguments(args);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, kCallTimeoutMs);
}

}  // namespace

Result<std::unique_ptr<KWinDesktopSource>> KWinDesktopSource::open() {
    auto reports = CompositorBusReports::open(kKWin);
    if (!reports) return reports.takeError();
    std::unique_ptr<KWinDesktopSource> source(new KWinDesktopSource(std::move(reports).value()));
    if (auto loaded = source->loadScript(); !loaded) return loaded.takeError();
    return source;
}

KWinDesktopSource::KWinDesktopSource(std::unique_ptr<CompositorBusReports> reports) : reports_(std::move(reports)) {
    reports_->setListener([this](const ReportChanges& c) {
        changed(DesktopChanges{.pointerMoved = c.pointer, .windowsChanged = c.windows, .activeWindowChanged = c.activeWindow});
    });
}

KWinDesktopSource::~KWinDesktopSource() {
    // KWin would otherwise go on calling a name nobody holds.
    if (loaded_) call(QStringLiteral("/Scripting"), kScripting, QStringLiteral("unloadScript"), {kPluginName});
}

Status KWinDesktopSource::loadScript() {
    // The script goes with the program (the installed package is for the desktop's own script list): KWin
    // reads it from a file, so a private copy is written to the runtime folder.
    QFile script(QStringLiteral(":/desktop-integration/kwin/contents/code/main.js"));
    if (!script.open(QIODevice::ReadOnly)) return fail("the KWin script is missing from the program");
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    scriptFile_ = std::make_unique<QTemporaryFile>(QDir(folder).filePath(QStringLiteral("mossle-kwin-XXXXXX.js")));
    if (!scriptFile_->open() || scriptFile_->write(script.readAll()) < 0 || !scriptFile_->flush())
        return fail("cannot write the KWin script");

    // A copy left loaded by an earlier run (a crash) would report to this run as well: replaced.
    call(QStringLiteral("/Scripting"), kScripting, QStringLiteral("unloadScript"), {kPluginName});
    const QDBusReply<int> id =
        call(QStringLiteral("/Scripting"), kScripting, QStringLiteral("loadScript"), {scriptFile_->fileName(), kPluginName});
    if (!id.isValid()) return fail("KWin did not load the script: " + id.error().message().toStdString());
    if (id.value() < 0) return fail("KWin did not load the script");
    loaded_ = true;
    // Plasma 6 names the script's object /Scripting/Script<id>, Plasma 5 /<id>.
    for (const QString& path : {QStringLiteral("/Scripting/Script%1").arg(id.value()), QStringLiteral("/%1").arg(id.value())}) {
        if (call(path, QStringLiteral("org.kde.kwin.Script"), QStringLiteral("run")).type() == QDBusMessage::ReplyMessage)
            return okStatus();
    }
    return fail("KWin did not run the script");
}

}  // namespace mossle
