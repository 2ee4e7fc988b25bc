/*
 * Wires the update page's services together: an Updater owned by the panel is handed to a channel
 * object, along with callbacks for restarting and opening links, and the panel's web channel
 * publishes that object to the page.
 */
#include "UpdateServices.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "PlatformServicesChannel.h"
#include "ProcessRestart.h"
#include "UpdateConfig.h"
#include "Updater.h"
#include "shell/AppConfig.h"

namespace mossle {

void attachUpdateServices(QWebEngineView& panel, std::function<void()> quit) {
    const std::string executable = QCoreApplication::applicationFilePath().toStdString();
    auto* updater = new Updater(
        {update::kEndpoint, update::kPublicKey, update::kPlatformKey, config::kVersion, executable, update::kSelfUpdate},
        &panel);
    // Quits only after the start has succeeded, so a failed start leaves this program running and
    // returns the error. The captures are copies because the callback outlives this function.
    auto restart = [executable, quit]() -> Status {
        Status started = startThroughCurrent(executable);
        if (started) quit();
        return started;
    };
    auto openUrl = [](const std::string& url) -> Status {
        if (!QDesktopServices::openUrl(QUrl(QString::fromStdString(url)))) return fail("系统无法打开该链接");
        return okStatus();
    };
    auto* channel = new PlatformServicesChannel(*updater, update::kEndpoint, !update::kSelfUpdate, restart, openUrl, &panel);
    panel.page()->webChannel()->registerObject(QStringLiteral("services"), channel);
}

}  // namespace mossle
