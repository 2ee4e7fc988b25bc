#include "WebWindow.h"

#include <QCloseEvent>
#include <QFile>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include "AppConfig.h"
#include "HostChannel.h"
#include "PagePermissions.h"

namespace mossle {

namespace {

// The host channel is for the application's own pages only: nothing may navigate them elsewhere or
// open further windows.
class AppPage final : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        return url.scheme() == config::kAssetScheme && url.host() == config::kAssetHost;
    }
};

// The engine gives the view of a renderer started after the previous one ended its default opaque white
// background; the page keeps the colour it was given and skips setting that colour again, so it is set anew
// through another one.
void applyTransparentBackground(QWebEnginePage* page) {
    page->setBackgroundColor(Qt::white);
    page->setBackgroundColor(Qt::transparent);
}

QString webChannelClientSource() {
    QFile file(":/qtwebchannel/qwebchannel.js");
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

}  // namespace

WebWindow::WebWindow(const QString& label, const QString& document, QWebEngineProfile* profile, HostChannel* channel)
    : label_(label), channel_(channel) {
    auto* page = new AppPage(profile, this);
    page->setBackgroundColor(Qt::transparent);
    // Again for every load: the reload after a renderer's end is the first load of a new renderer.
    connect(page, &QWebEnginePage::loadStarted, page, [page] { applyTransparentBackground(page); });
    // The page goes with the window, and with it any camera stream it holds.
    answerPermissionRequests(page, label);

    // The channel's client library must exist before any page script runs; injected scripts are not
    // subject to the documents' script policy.
    QWebEngineScript client;
    client.setName("webchannel-client");
    client.setSourceCode(webChannelClientSource());
    client.setInjectionPoint(QWebEngineScript::DocumentCreation);
    client.setWorldId(QWebEngineScript::MainWorld);
    client.setRunsOnSubFrames(false);
    page->scripts().insert(client);

    auto* webChannel = new QWebChannel(page);
    webChannel->registerObject(QStringLiteral("host"), channel);
    page->setWebChannel(webChannel);

    page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    page->settings()->setAttribute(QWebEngineSettings::WebGLEnabled, true);
    page->settings()->setAttribute(QWebEngineSettings::Accelerated2dCanvasEnabled, true);
    setPage(page);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet("background: transparent");
    page->setUrl(QUrl(QStringLiteral("%1://%2/%3").arg(config::kAssetScheme, config::kAssetHost, document)));
}

void WebWindow::closeEvent(QCloseEvent* event) {
    if (closeHandler_ && closeHandler_()) {
        event->ignore();
        return;
    }
    QWebEngineView::closeEvent(event);
}

}  // namespace mossle
