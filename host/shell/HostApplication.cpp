#include "HostApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <QWebEngineProfile>
#include <initializer_list>
#include <limits>
#include <vector>

#include "AppConfig.h"
#include "AssetSchemeHandler.h"
#include "DesktopWatch.h"
#include "EngineDrawing.h"
#include "HostChannel.h"
#include "NativeWindowWatch.h"
#include "PageRecovery.h"
#include "PanelDismissal.h"
#include "PageWatchdog.h"
#include "PetStacking.h"
#include "QtHostServices.h"
#include "ShapedWindows.h"
#include "ShowingStates.h"
#include "SilentPageGuard.h"
#include "TrayMenu.h"
#include "WebWindow.h"
#include "core/Envelope.h"
#include "core/MessageLimits.h"
#include "core/PageMessages.h"
#include "core/PanelOpener.h"
#include "core/SecondStart.h"
#include "platform/SessionDesktopPlatform.h"
#include "update/TrialFollower.h"
#include "core/SupervisorPolicy.h"
#include "update/UpdateServices.h"

namespace mossle {

namespace {

// The pet page calls the host at least every ten seconds while it runs; this much silence is a hang, with a
// wide margin for a page held up by a busy machine. It is also the longest wait for its first call.
constexpr double kPetPageSilenceLimitSeconds = 45;
// The panel page asks the host which page to show as soon as it starts, and is quiet for as long as it stays
// hidden after that: only a first call that never comes counts.
constexpr double kPanelPageFirstCallLimitSeconds = 30;
// A pet page that has not asked for a snapshot this long (it asks at least once a second while it runs) is not
// deciding click-through any more: the host takes it over until the page asks again.
constexpr double kPetPageSnapshotLimitSeconds = 2;

// A page that cannot be brought back (the engine's helper processes died): the application ends with the status
// that asks its supervisor for a fresh start, which brings a new engine.
void startAfresh() {
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(kStartAgainExitStatus); });
}

QString envelope(const Result<Json>& result) { return QString::fromStdString(envelopeText(result)); }

// A message from a page: its texts in UTF-8 (PageMessages checks them). UTF-8 takes at least one byte per
// UTF-16 unit, so an oversized message is refused before any conversion.
Result<std::vector<std::string>> pageMessage(std::initializer_list<const QString*> parts) {
    qsizetype units = 0;
    for (const QString* part : parts) units += part->size();
    if (auto size = checkMessageSize(static_cast<std::size_t>(units)); !size) return size.takeError();
    std::vector<std::string> texts;
    for (const QString* part : parts) texts.emplace_back(part->toStdString());
    return texts;
}

// Sets an environment variable for as long as it lives, then puts back what was there.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QString& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name_, value.toLocal8Bit());
    }
    ~ScopedEnvironment() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

}  // namespace

HostApplication::HostApplication(QString dataDirectory, std::unique_ptr<DesktopPlatform> platform,
                                 std::unique_ptr<WindowKeeper> keeper, std::unique_ptr<ReservedAreas> reserved,
                                 std::unique_ptr<InputRegion> inputRegion)
    : dataDirectory_(std::move(dataDirectory)),
      platform_(std::move(platform)),
      keeper_(std::move(keeper)),
      reserved_(std::move(reserved)),
      inputRegion_(std::move(inputRegion)) {}

HostApplication::~HostApplication() {
    delete watch_;
    silentGuard_.reset();
    // Pages must go before the profile they belong to.
    if (services_) {
        delete services_->window(kPetLabel);
        delete services_->window(kPanelLabel);
    }
}

Status HostApplication::start() {
    // Web storage (the pet's saved settings) must survive restarts: a named, disk-backed profile. The engine
    // works out a named profile's default folder, and writes its preferences there, before its storage path
    // can be set: meanwhile the user data location points into the data directory, so nothing goes elsewhere.
    {
        const ScopedEnvironment userData("XDG_DATA_HOME", QDir(dataDirectory_).filePath("engine-defaults"));
        profile_ = new QWebEngineProfile(QStringLiteral("mossle"), this);
        profile_->setPersistentStoragePath(QDir(dataDirectory_).filePath("web"));
        profile_->setCachePath(QDir(dataDirectory_).filePath("cache"));
    }
    showSoftwareFramesWithoutGl();  // the engine has started with its first profile
    profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    schemeHandler_ = new AssetSchemeHandler(this);
    profile_->installUrlSchemeHandler(config::kAssetScheme, schemeHandler_);

    services_ = std::make_unique<QtHostServices>(*platform_, *keeper_, *reserved_);
    stacking_ = new PetStacking(*keeper_, this);
    services_->setPetStacking(stacking_);
    services_->setSettingsPath(QDir(dataDirectory_).filePath("pet-settings.json").toStdString());
    services_->setQuitHandler([] { QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); }); });
    commands_ = std::make_unique<CommandTable>(*services_, state_);
    // A new version stays on trial until its pet has shown and it has run healthy for a while.
    auto* trial = new TrialFollower(QCoreApplication::applicationFilePath().toStdString(), config::kVersion,
                                    [this] { onTrayMenuItem(*services_, state_, "updates"); }, this);
    services_->setPetReadyHandler([trial] { trial->petShown(); });

    WebWindow* pet = createWindow(kPetLabel, QStringLiteral("pet.html"));
    pet->setWindowTitle(QString::fromUtf8(config::kPetTitle));
    // A window no manager manages or frames: it goes exactly where the page puts it, takes no focus, lets
    // clicks through around the character whatever the manager, and appears in no task list. The host keeps
    // it on top itself (PetStacking).
    pet->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus |
                        Qt::NoDropShadowWindowHint);
    pet->setAttribute(Qt::WA_ShowWithoutActivating);
    pet->setAttribute(Qt::WA_TranslucentBackground);
    pet->setFixedSize(config::kPetInitialWidth, config::kPetInitialHeight);
    pet->setFocusPolicy(Qt::NoFocus);
    pet->setAttribute(Qt::WA_DeleteOnClose);  // closable: a close request ends the pet window
    services_->setPetWindow(pet);
    if (inputRegion_) {
        silentGuard_ = std::make_unique<SilentPageGuard>(std::move(inputRegion_), kPetPageSnapshotLimitSeconds);
        services_->setClickThroughHold([this] { return silentGuard_->tookOver(); });
    }
    followPetWindow(pet);
    new PageRecovery(pet, QStringLiteral("pet page"), [this] { petPageGone(); }, startAfresh);
    // A page that stops calling the host is frozen on screen: its renderer is ended and the page reloaded.
    new PageWatchdog(pet, QStringLiteral("pet page"), PageSilence(kPetPageSilenceLimitSeconds, kPetPageSilenceLimitSeconds));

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
    keeper_->keepUnder(panel->winId());  // the pet kept on top never covers its own menu
    // Off the task list and focused on every showing, not only the first.
    applyOnEveryShowing(*panel, *platform_, ShowingStates{.offTaskbar = true, .takesFocus = true});
    services_->setPanelWindow(panel);
    attachUpdateServices(*panel, [this] { services_->quit(); });
    // Without its page the panel is hidden (telling the pet, so that it walks again) until it is reloaded.
    new PageRecovery(panel, QStringLiteral("panel page"), [this] { onPanelCloseRequested(*services_); }, startAfresh);
    // A panel page that never reaches the host (its channel did not come up) would leave the menu dead.
    new PageWatchdog(panel, QStringLiteral("panel page"),
                     PageSilence(std::numeric_limits<double>::infinity(), kPanelPageFirstCallLimitSeconds));
    panel->setCloseRequestHandler([this] {
        onPanelCloseRequested(*services_);
        return true;  // never destroyed: a close request only hides it
    });

    // Without a compositing manager both windows are cut to what their pages draw; the panel catches the mouse
    // only on its menu, and closes on a press elsewhere or on Escape as menus do.
    ShapedWindows* shapes = ShapedWindows::start(*services_, services_->window(kPetLabel), panel, this);
    services_->setShapedWindows(shapes);
    services_->setPanelDismissal(PanelDismissal::start(
        panel, [shapes]() -> std::optional<WindowShape> { return shapes ? shapes->panelInput() : std::nullopt; },
        [this] { (void)hidePanel(*services_); }, this));

    const auto* session = dynamic_cast<SessionDesktopPlatform*>(platform_.get());
    watch_ = DesktopWatch::start(*services_, state_, session ? session->source() : nullptr, this);
    tray_ = new TrayMenu([this](const QString& id) { onTrayMenuItem(*services_, state_, id.toStdString()); }, this);
    tray_->setTopmost(stacking_->enabled());
    services_->setSettingsUnreadableNote([this] { tray_->showNote(QString::fromUtf8("设置无法读取，已恢复默认")); });
    connect(stacking_, &PetStacking::enabledChanged, tray_, &TrayMenu::setTopmost);
    return okStatus();
}

WebWindow* HostApplication::createWindow(const QString& label, const QString& document) {
    auto* channel = new HostChannel([this](const QString& c, const QString& a) { return invoke(c, a); },
                                    [this](const QString& w, const QString& e, const QString& p) { return relay(w, e, p); },
                                    this);
    return new WebWindow(label, document, profile_, channel);
}

void HostApplication::greetSecondStart() { (void)mossle::greetSecondStart(*services_, state_); }

void HostApplication::petPageGone() {
    // Nothing of the dead page may go on catching the mouse: the window hides and lets every click through
    // until the reloaded page shows it again, and a drag or silhouette it left behind is forgotten.
    if (silentGuard_) silentGuard_->pageGone(services_->petTakesMouse());
    (void)services_->setPetIgnoresMouse(true);
    (void)state_.update([](RuntimeState& s) {
        s.dragging = false;
        s.projection.clear();
        s.geometry.reset();
        s.clickThrough = true;
    });
    if (WebWindow* pet = services_->window(kPetLabel)) pet->hide();
}

void HostApplication::followPetWindow(WebWindow* pet) {
    // Off the task list on every showing (the states follow a re-created native window too).
    applyOnEveryShowing(*pet, *platform_, ShowingStates{.offTaskbar = true, .takesFocus = false});
    // Whatever re-creates or shows the window again, its stacking and input region follow it.
    auto keepOnTop = [this, pet] {
        if (!pet->internalWinId()) return;
        stacking_->setWindow(pet->internalWinId());
        if (silentGuard_) silentGuard_->setWindow(pet->internalWinId());
    };
    auto recreated = [this, pet, keepOnTop] {
        if (!pet->internalWinId()) return;
        keepOnTop();
        // The new native window has none of the old one's input region: apply the last decision again now,
        // and let the next snapshot take it afresh.
        std::optional<bool> last;
        (void)state_.update([&](RuntimeState& s) {
            last = s.clickThrough;
            s.clickThrough.reset();
        });
        if (last) (void)services_->setPetIgnoresMouse(*last);
    };
    new NativeWindowWatch(pet, recreated, keepOnTop);
    pet->winId();  // creates the native window, still unmapped
    keepOnTop();
}

QString HostApplication::invoke(const QString& command, const QString& argsJson) {
    auto message = pageMessage({&command, &argsJson});
    if (!message) return envelope(message.takeError());
    const std::string& name = (*message)[0];
    auto decideAgain = [&] {
        if (!silentGuard_ || name != "desktop_snapshot") return;
        // A page decides click-through again (the pet page; in tests the panel too): the host hands the window back.
        std::string projection;
        (void)state_.update([&](RuntimeState& s) { projection = s.projection; });
        if (silentGuard_->snapshotAsked(projection, services_->petTakesMouse()))
            (void)state_.update([](RuntimeState& s) { s.clickThrough.reset(); });
    };
    return QString::fromStdString(answerCommand(*commands_, name, (*message)[1], decideAgain));
}

QString HostApplication::relay(const QString& window, const QString& event, const QString& payloadJson) {
    auto message = pageMessage({&window, &event, &payloadJson});
    if (!message) return envelope(message.takeError());
    return QString::fromStdString(answerRelay(*services_, (*message)[0], (*message)[1], (*message)[2]));
}

}  // namespace mossle
