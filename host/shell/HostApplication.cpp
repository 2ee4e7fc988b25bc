#include "HostApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <QWebEngineProfile>

#include "AppConfig.h"
#include "AssetSchemeHandler.h"
#include "DesktopWatch.h"
#include "HostChannel.h"
#include "QtHostServices.h"
#include "ShowingStates.h"
#include "TrayMenu.h"
#include "WebWindow.h"
#include "core/Envelope.h"
#include "core/PanelOpener.h"
#include "update/UpdateServices.h"

namespace mossle {

namespace {

QString envelope(const Result<Json>& result) { return QString::fromStdString(envelopeText(result)); }

Result<Json> parseJson(const QString& text, const std::string& what) {
    Json value = Json::parse(text.toStdString(), nullptr, false);
    if (value.is_discarded()) return fail(what + ": not valid JSON");
    return value;
}

}  // namespace

HostApplication::HostApplication(QString dataDirectory, std::unique_ptr<DesktopPlatform> platform)
    : dataDirectory_(std::move(dataDirectory)), platform_(std::move(platform)) {}

HostApplication::~HostApplication() {
    // Pages must go before the profile they belong to.
    if (services_) {
        delete services_->window(kPetLabel);
        delete services_->window(kPanelLabel);
    }
}

Status HostApplication::start() {
    // Web storage (the pet's saved settings) must survive restarts: a named, disk-backed profile.
    profile_ = new QWebEngineProfile(QStringLiteral("mossle"), this);
    profile_->setPersistentStoragePath(QDir(dataDirectory_).filePath("web"));
    profile_->setCachePath(QDir(dataDirectory_).filePath("cache"));
    profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    schemeHandler_ = new AssetSchemeHandler(this);
    profile_->installUrlSchemeHandler(config::kAssetScheme, schemeHandler_);

    services_ = std::make_unique<QtHostServices>(*platform_);
    services_->setQuitHandler([] { QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); }); });
    commands_ = std::make_unique<CommandTable>(*services_, state_);

    WebWindow* pet = createWindow(kPetLabel, QStringLiteral("pet.html"));
    pet->setWindowTitle(QString::fromUtf8(config::kPetTitle));
    pet->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                        Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint);
    pet->setAttribute(Qt::WA_ShowWithoutActivating);
    pet->setAttribute(Qt::WA_TranslucentBackground);
    pet->setFixedSize(config::kPetInitialWidth, config::kPetInitialHeight);
    pet->setFocusPolicy(Qt::NoFocus);
    pet->setAttribute(Qt::WA_DeleteOnClose);  // closable: a close request ends the pet window
    platform_->keepOffTaskbar(pet->winId());  // creates the native window, still unmapped
    services_->setPetWindow(pet);

    return setup();
}

Status HostApplication::setup() {
    platform_->useAccessoryActivationPolicy();

    WebWindow* panel = createWindow(kPanelLabel, QStringLiteral("panel.html"));
    panel->setWindowTitle(QString::fromUtf8(config::kPanelTitle));
    panel->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint);
    panel->setAttribute(Qt::WA_TranslucentBackground);
    panel->setFixedSize(config::kPanelInitialWidth, config::kPanelInitialHeight);
    panel->winId();  // the native window exists from the start, hidden
    // Off the task list and focused on every showing, not only the first.
    applyOnEveryShowing(*panel, *platform_, ShowingStates{.offTaskbar = true, .takesFocus = true});
    services_->setPanelWindow(panel);
    attachUpdateServices(*panel, [this] { services_->quit(); });
    panel->setCloseRequestHandler([this] {
        onPanelCloseRequested(*services_);
        return true;  // never destroyed: a close request only hides it
    });

    DesktopWatch::start(*services_, state_, this);
    tray_ = new TrayMenu([this](const QString& id) { onTrayMenuItem(*services_, state_, id.toStdString()); }, this);
    return okStatus();
}

WebWindow* HostApplication::createWindow(const QString& label, const QString& document) {
    auto* channel = new HostChannel([this](const QString& c, const QString& a) { return invoke(c, a); },
                                    [this](const QString& w, const QString& e, const QString& p) { return relay(w, e, p); },
                                    this);
    return new WebWindow(label, document, profile_, channel);
}

QString HostApplication::invoke(const QString& command, const QString& argsJson) {
    const std::string name = command.toStdString();
    auto args = parseJson(argsJson, "invalid args for command `" + name + "`");
    if (!args) return envelope(args.takeError());
    return envelope(commands_->invoke(name, *args));
}

QString HostApplication::relay(const QString& window, const QString& event, const QString& payloadJson) {
    auto payload = parseJson(payloadJson, "invalid event payload");
    if (!payload) return envelope(payload.takeError());
    const Status sent = services_->sendEvent(window.toStdString(), event.toStdString(), *payload);
    if (!sent) return envelope(sent.takeError());
    return envelope(Json(nullptr));
}

}  // namespace mossle
