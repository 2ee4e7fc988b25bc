// Mossle's host: a desktop pet in a transparent, always-on-top window, reached through a tray icon.
#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>
#include <unistd.h>

#include "AppConfig.h"
#include "AssetSchemeHandler.h"
#include "CrashCapture.h"
#include "EngineDrawing.h"
#include "HostApplication.h"
#include "InstanceHandOver.h"
#include "MainThreadWatchdog.h"
#include "MemoryTrim.h"
#include "SessionEnvironment.h"
#include "Supervisor.h"
#include "TerminationSignals.h"
#include "core/CommandLine.h"
#include "platform/SessionDesktopPlatform.h"
#include "platform/X11InputRegion.h"
#include "core/InstanceSocket.h"
#include "core/DataDirectory.h"
#include "platform/X11Platform.h"
#include "platform/X11ReservedAreas.h"
#include "platform/X11WindowKeeper.h"
#include "update/ProcessRestart.h"

namespace {

constexpr double kMainThreadStallLimitSeconds = 45;
// How long a second start waits for the running pet to show itself (its main thread may be busy).
constexpr int kSecondStartAnswerLimitMs = 5000;

void reportStartFailure(const std::string& error) {
    std::fprintf(stderr, "启动Mossle失败: %s\n", error.c_str());
    std::fflush(stderr);
}

// The supervisor finds the same folder (its crash reports go there).
QString dataDirectory() { return QString::fromLocal8Bit(mossle::dataDirectory().c_str()); }

// What the command line asks for besides a start is answered here, before anything starts: the usage,
// the version, and the options only the installed bin/mossle (the launcher) can carry out.
std::optional<int> answerCommandLine(const mossle::Result<mossle::CommandLine>& line) {
    using mossle::CommandAction;
    if (!line) {
        std::fprintf(stderr, "mossle: %s\n", line.error().c_str());
        return mossle::kUsageExitStatus;
    }
    switch (line->action) {
        case CommandAction::Start:
            return std::nullopt;
        case CommandAction::Help:
            std::fputs(mossle::usageText().c_str(), stdout);
            return 0;
        case CommandAction::Version:
            std::fputs(mossle::versionText(mossle::config::kVersion).c_str(), stdout);
            return 0;
        case CommandAction::Autostart:
        case CommandAction::Uninstall:
        case CommandAction::Installed:
            break;
    }
    reportStartFailure("这个选项只适用于安装后的 Mossle：请先安装（make install），再运行 bin/mossle");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const auto commandLine = mossle::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto answered = answerCommandLine(commandLine)) return *answered;

    // The supervisor starts the application as its child and ends with it (or starts it again after a crash).
    if (const auto supervisorStatus = mossle::superviseApplication(argv)) return *supervisorStatus;

    // The asset table lives in a static library; this keeps it linked in.
    Q_INIT_RESOURCE(web_assets);

    // The pet needs global desktop coordinates, which only X11 gives (XWayland on a Wayland session).
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
    auto platform = mossle::X11Platform::open();
    auto keeper = mossle::X11WindowKeeper::open();
    auto reserved = mossle::X11ReservedAreas::open();
    if (!platform || !keeper || !reserved) {
        reportStartFailure("no X11 display (is DISPLAY set?) — Mossle needs a graphical desktop session");
        return 1;
    }

    mossle::prepareEngine();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Qt's own shader cache would go to the user's cache folder, outside the data directory.
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    QCoreApplication::setApplicationName(QString::fromUtf8(mossle::config::kProductName));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(mossle::config::kVersion));
    QCoreApplication::setOrganizationDomain("mossle.com");
    mossle::AssetSchemeHandler::registerScheme();

    const QString dataDir = dataDirectory();
    if (!QDir().mkpath(dataDir)) {
        reportStartFailure("cannot create the data directory " + dataDir.toStdString());
        return 1;
    }
    mossle::keepSessionWithin(dataDir);
    // One pet per data directory: a second start asks the running pet to show itself, says so and leaves (a
    // stale lock of a dead process is taken over). The lock is made before the application object so that it
    // is released only after the web engine (and its DevTools port, in tests) has shut down with it.
    QLockFile instanceLock(QDir(dataDir).filePath("mossle.lock"));
    instanceLock.setStaleLockTime(0);
    const std::string socketPath = mossle::instanceSocketPath(dataDir.toStdString(), QDir::tempPath().toStdString(), getuid());
    // After an update the old program may still be ending: wait for it (see update/ProcessRestart.h).
    const bool afterUpdate = commandLine->afterUpdate;
    const int lockWaitMs = afterUpdate ? mossle::kRestartLockWaitMs : 0;
    if (!instanceLock.tryLock(lockWaitMs)) {
        if (afterUpdate) return 0;  // an update's restart that found the old program still running says nothing
        const bool shown = mossle::askRunningPetToShow(socketPath, kSecondStartAnswerLimitMs);
        std::printf("%s\n", shown ? mossle::kAlreadyRunningShownLine : mossle::kAlreadyRunningLine);
        std::fflush(stdout);
        return 0;
    }

    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);  // the tray keeps the pet reachable
    mossle::composeInSoftwareOnSoftwareGl();

    mossle::TerminationSignals terminationSignals;
    // On a Wayland session the compositor may know more than XWayland (native windows, the real pointer).
    auto session = std::make_unique<mossle::SessionDesktopPlatform>(std::move(platform).value(), mossle::openSessionDesktopSource());
    std::unique_ptr<mossle::InputRegion> inputRegion;
    if (auto x11Region = mossle::X11InputRegion::open()) {
        inputRegion = std::move(x11Region).value();
        if (session->source()) inputRegion = session->source()->petInputRegion(std::move(inputRegion));
    }
    mossle::HostApplication host(dataDir, std::move(session), std::move(keeper).value(), std::move(reserved).value(),
                                 std::move(inputRegion));
    if (auto started = host.start(); !started) {
        reportStartFailure(started.error());
        return 1;
    }
    mossle::InstanceHandOver handOver(QString::fromStdString(socketPath), [&host] { host.greetSecondStart(); }, nullptr);
    mossle::rearmCrashCapture();  // the web engine is up: whatever it set, faults are reported
    mossle::reportStarted();
    // Longer than any wait of the main thread on a busy machine; the supervisor then starts the pet again.
    mossle::MainThreadWatchdog watchdog(kMainThreadStallLimitSeconds);
    mossle::MemoryTrim memoryTrim;
    return app.exec();
}
