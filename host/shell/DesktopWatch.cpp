#include "DesktopWatch.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <cmath>

#include "NativeWindowWatch.h"
#include "QtHostServices.h"
#include "core/ClickThroughUpdate.h"
#include "core/DesktopSnapshot.h"
#include "core/HostEvents.h"
#include "core/WireJson.h"

namespace mossle {

DesktopWatch* DesktopWatch::start(QtHostServices& services, SharedRuntimeState& shared, DesktopSource* source, QObject* parent) {
    auto monitor = X11EventMonitor::open();
    if (!monitor) return nullptr;
    return new DesktopWatch(services, shared, std::move(monitor).value(), source, parent);
}

DesktopWatch::DesktopWatch(QtHostServices& services, SharedRuntimeState& shared, std::unique_ptr<X11EventMonitor> monitor,
                           DesktopSource* source, QObject* parent)
    : QObject(parent),
      services_(services),
      shared_(shared),
      monitor_(std::move(monitor)),
      source_(source),
      windowsChanged_(kWindowsChangedIntervalMs) {
    clock_.start();
    for (const char* label : {kPetLabel, kPanelLabel})
        if (WebWindow* window = services_.window(QString::fromUtf8(label))) window->winId();  // created, not shown
    trackOwnWindows();
    // A re-created native window is a new X window: its own moves must not count as other windows' changes.
    QPointer<DesktopWatch> self(this);
    for (const char* label : {kPetLabel, kPanelLabel})
        if (WebWindow* window = services_.window(QString::fromUtf8(label)))
            new NativeWindowWatch(window, [self] { if (self) self->trackOwnWindows(); }, nullptr);

    notifier_ = new QSocketNotifier(monitor_->fileDescriptor(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &DesktopWatch::readEvents);
    heldChange_ = new QTimer(this);
    heldChange_->setSingleShot(true);
    connect(heldChange_, &QTimer::timeout, this, [this] {
        if (windowsChanged_.due(static_cast<double>(clock_.elapsed()))) reportWindowsChanged();
    });
    services_.setShowPetGate([this] { return petShowRequested(); });
    if (source_) source_->setListener([this](const DesktopChanges& changes) { sourceChanged(changes); });
    const auto reported = sourceActiveWindow();
    active_ = reported ? *reported : monitor_->activeWindow();
    updateFullScreenCover();
    readEvents();  // anything queued while the replies above were read
}

DesktopWatch::~DesktopWatch() {
    if (source_) source_->setListener(nullptr);
    services_.setShowPetGate(nullptr);
}

std::optional<std::optional<ActiveWindow>> DesktopWatch::sourceActiveWindow() {
    if (!source_) return std::nullopt;
    const auto windows = source_->windows();
    if (!windows) return std::nullopt;
    // Compositor coordinates are XWayland's pixels, the desktop pixels here.
    return activeWindowOf(*windows, services_.ownPid(), 1.0);
}

void DesktopWatch::sourceChanged(const DesktopChanges& changes) {
    if (changes.activeWindowChanged || changes.windowsChanged) {
        active_ = sourceActiveWindow().value_or(std::nullopt);
        updateFullScreenCover();
    }
    if (!reporting_) return;
    if (changes.pointerMoved) (void)updateClickThroughAtCursor(services_, shared_);
    if (changes.windowsChanged) windowsChanged();
}

void DesktopWatch::windowsChanged() {
    if (windowsChanged_.changed(static_cast<double>(clock_.elapsed()))) reportWindowsChanged();
    else if (const auto until = windowsChanged_.heldUntil(); until && !heldChange_->isActive())
        heldChange_->start(std::max(0, static_cast<int>(std::ceil(*until - static_cast<double>(clock_.elapsed())))));
}

void DesktopWatch::trackOwnWindows() {
    std::vector<std::uintptr_t> own;
    for (const char* label : {kPetLabel, kPanelLabel})
        if (WebWindow* window = services_.window(QString::fromUtf8(label)); window && window->internalWinId())
            own.push_back(window->internalWinId());
    monitor_->setOwnWindows(own);
}

bool DesktopWatch::petShowRequested() {
    const bool show = presence_.requestShown() == PetPresence::Change::Show;
    // After the command has answered: the page learns what is reported from now on.
    QTimer::singleShot(0, this, [this] { announce(); });
    return show;
}

void DesktopWatch::announce() {
    reporting_ = true;
    Json payload = Json::object();
    payload["pointer"] = monitor_->reportsPointer();
    payload["windows"] = true;
    payload["fullScreen"] = monitor_->reportsActiveWindow() || (source_ && source_->windows());
    (void)services_.sendEvent(kPetLabel, kDesktopWatchEvent, payload);
    if (presence_.covered()) (void)services_.sendEvent(kPetLabel, kFullScreenEvent, Json(true));
}

void DesktopWatch::readEvents() {
    // Reading replies below can queue further events inside xcb without waking the notifier: read until quiet.
    for (int round = 0; round < 16; ++round) {
        const DesktopChanges changes = monitor_->readEvents();
        if (!changes.any()) return;
        // With a compositor's account of the windows, X11's active window is only one of them.
        if (changes.activeWindowChanged && !sourceActiveWindow()) {
            active_ = monitor_->activeWindow();
            updateFullScreenCover();
        }
        if (!reporting_) continue;
        // A failure here (the window gone meanwhile) is taken again by the next snapshot.
        if (changes.pointerMoved) (void)updateClickThroughAtCursor(services_, shared_);
        if (changes.windowsChanged) windowsChanged();
    }
}

// The new list goes with the event: a window the pet rides is followed without another round trip.
void DesktopWatch::reportWindowsChanged() {
    (void)services_.sendEvent(kPetLabel, kWindowsChangedEvent, toJson(listWindowSurfaces(services_)));
}

void DesktopWatch::updateFullScreenCover() {
    WebWindow* pet = services_.window(QString::fromUtf8(kPetLabel));
    auto geometry = services_.petGeometry();
    auto displays = services_.displays();
    if (!pet || !geometry || !displays) return;
    const Rect petRect{static_cast<double>(geometry->x), static_cast<double>(geometry->y), static_cast<double>(geometry->width),
                       static_cast<double>(geometry->height)};
    const bool covered = fullScreenCoversPet(*displays, petRect, active_);
    if (covered == presence_.covered()) return;
    switch (presence_.setCovered(covered)) {
        case PetPresence::Change::Show:
            pet->show();  // Qt keeps the window's place while it is hidden
            break;
        case PetPresence::Change::Hide:
            pet->hide();
            break;
        case PetPresence::Change::None:
            break;
    }
    if (reporting_) (void)services_.sendEvent(kPetLabel, kFullScreenEvent, Json(covered));
}

}  // namespace mossle
