#include "QtHostServices.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "DurableFile.h"
#include "HostChannel.h"
#include "PanelDismissal.h"
#include "PetStacking.h"
#include "ShapedWindows.h"
#include "ScreenGeometry.h"
#include "WindowSystemSync.h"
#include "core/MessageLimits.h"
#include "core/SettingsCopy.h"

namespace mossle {

namespace {

Error windowMissing(const WebWindow* w) {
    return fail(w ? "窗口句柄不可用" : "窗口不存在");
}

}  // namespace

WebWindow* QtHostServices::window(const QString& label) const {
    if (label == kPetLabel) return pet_.data();
    if (label == kPanelLabel) return panel_.data();
    return nullptr;
}

Result<WindowGeometry> QtHostServices::petGeometry() {
    if (!pet_) return windowMissing(pet_);
    petChanges_.apply();
    // Where the window system really has the window, which may differ from what was asked for (a window
    // manager that moved it). A hidden window is placed by the toolkit only when it is shown: until then its
    // place is the one it will be shown at.
    auto r = pet_->isVisible() ? keeper_.geometry(pet_->winId()) : Result<Rect>(toPhysical(pet_->geometry(), pet_->screen()));
    if (pet_->isVisible() && stacking_) stacking_->readQueuedSoon();
    if (!r) return r.takeError();
    return WindowGeometry{static_cast<std::int32_t>(r->x), static_cast<std::int32_t>(r->y),
                          static_cast<std::uint32_t>(std::max(0.0, r->width)),
                          static_cast<std::uint32_t>(std::max(0.0, r->height))};
}

Result<double> QtHostServices::petScale() {
    if (!pet_) return windowMissing(pet_);
    petChanges_.apply();
    return pet_->devicePixelRatioF();
}

Status QtHostServices::movePet(std::int32_t x, std::int32_t y) {
    if (!pet_) return windowMissing(pet_);
    // X11 positions are 16-bit: beyond that range a position would wrap around onto the screen.
    constexpr std::int32_t kLowest = std::numeric_limits<std::int16_t>::min(), kHighest = std::numeric_limits<std::int16_t>::max();
    petChanges_.move(QPoint(std::clamp(x, kLowest, kHighest), std::clamp(y, kLowest, kHighest)));
    return okStatus();
}

Status QtHostServices::resizePet(double width, double height) {
    if (!pet_) return windowMissing(pet_);
    // Qt sizes are whole logical pixels; the fraction of the 360:440 frame rounds to the nearest one.
    petChanges_.resize(QSize(static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height))));
    return okStatus();
}

Status QtHostServices::showPet() {
    if (!pet_) return windowMissing(pet_);
    petChanges_.apply();  // shown where and as large as last asked
    if (petReady_) petReady_();
    if (!showPetGate_ || showPetGate_()) {
        pet_->show();
        syncWithWindowSystem();
    }
    return okStatus();
}

Status QtHostServices::setPetTopmost(bool enabled) {
    if (!pet_ || !stacking_) return windowMissing(pet_);
    // No window manager manages the pet window, so "on top" is kept by the host, without touching the
    // window's flags (a change of flags would re-create the native window).
    stacking_->setEnabled(enabled);
    return okStatus();
}

bool QtHostServices::petTakesMouse() const {
    return !pet_ || !pet_->windowHandle() || !pet_->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput);
}

Status QtHostServices::setPetIgnoresMouse(bool ignore) {
    if (!pet_ || !pet_->windowHandle()) return windowMissing(pet_);
    if (clickThroughHeld_ && clickThroughHeld_()) return okStatus();
    // Where the compositor lets the input pass itself, the window's X input region stays whole.
    const bool byCompositor = platform_.compositorPassesInput(pet_->winId(), ignore);
    pet_->windowHandle()->setFlag(Qt::WindowTransparentForInput, ignore && !byCompositor);
    platform_.setFramePassesInput(pet_->winId(), ignore);
    // The new input region is in force before the snapshot that decided it answers.
    syncWithWindowSystem();
    return okStatus();
}

Status QtHostServices::setPetShape(const std::optional<WindowShape>& drawn) {
    if (!pet_) return windowMissing(pet_);
    if (shapes_) shapes_->setPetShape(drawn);
    return okStatus();
}

Status QtHostServices::resizePanel(double width, double height) {
    if (!panel_) return windowMissing(panel_);
    panel_->setFixedSize(static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
    return okStatus();
}

Status QtHostServices::movePanel(std::int32_t x, std::int32_t y) {
    if (!panel_) return windowMissing(panel_);
    panel_->move(toLogical(QPoint(x, y), panel_->screen()));
    return okStatus();
}

Status QtHostServices::showPanel() {
    if (!panel_) return windowMissing(panel_);
    // A press made before this showing (the click that asked for it) must not close the panel afterwards.
    if (dismissal_) dismissal_->catchUp();
    panel_->show();
    panel_->raise();
    return okStatus();
}

Status QtHostServices::focusPanel() {
    if (!panel_) return windowMissing(panel_);
    panel_->activateWindow();
    panel_->setFocus();
    return okStatus();
}

Status QtHostServices::hidePanel() {
    if (!panel_) return windowMissing(panel_);
    panel_->hide();
    return okStatus();
}

Status QtHostServices::setPanelShape(const std::optional<WindowShape>& card) {
    if (!panel_) return windowMissing(panel_);
    if (shapes_) shapes_->setPanelShape(card);
    return okStatus();
}

// Without a way to tell, the desktop is taken as composited: the windows stay whole, as before.
bool QtHostServices::compositorRunning() { return !shapes_ || shapes_->compositing(); }

Result<Point> QtHostServices::cursor() {
    auto pointer = platform_.pointer();
    if (!pointer) return pointer.takeError();
    return pointer->position;
}

Result<bool> QtHostServices::leftButtonDown() {
    auto pointer = platform_.pointer();
    if (!pointer) return pointer.takeError();
    return pointer->leftDown;
}

Result<std::vector<DisplayInfo>> QtHostServices::displays() {
    // Each display's work area follows from the panels' struts (the toolkit knows only one desktop-wide area).
    std::vector<DisplayInfo> displays = desktopDisplays();
    std::vector<Rect> bounds;
    for (const DisplayInfo& d : displays) bounds.push_back(d.bounds);
    const std::vector<Rect> areas = workAreas(bounds, reserved_.reservations());
    for (std::size_t i = 0; i < displays.size(); ++i) displays[i].workArea = areas[i];
    return displays;
}

Result<std::vector<double>> QtHostServices::monitorScales() { return mossle::monitorScales(); }

std::vector<RawWindow> QtHostServices::windowList() {
    // The X server speaks physical pixels; window-server units here are the desktop's logical pixels.
    const QScreen* primary = QGuiApplication::primaryScreen();
    return platform_.windowList(primary ? primary->devicePixelRatio() : 1.0);
}

std::int64_t QtHostServices::ownPid() { return QCoreApplication::applicationPid(); }

Status QtHostServices::sendEvent(const std::string& window, const std::string& event, const Json& payload) {
    WebWindow* target = this->window(QString::fromStdString(window));
    if (!target) return fail("窗口不存在: " + shortenedForError(window));
    target->channel()->send(QString::fromStdString(event), QString::fromStdString(payload.dump()));
    return okStatus();
}

Status QtHostServices::writeSettingsFile(const std::string& text) { return writeFileDurably(settingsPath_, text); }

Result<std::optional<std::string>> QtHostServices::readSettingsFile() { return readWholeFile(settingsPath_, kMaxSettingsBytes + 64); }

Result<std::string> QtHostServices::setSettingsFileAside() {
    const std::string aside = settingsPath_ + ".unreadable";
    if (auto moved = renameDurably(settingsPath_, aside); !moved) return moved.takeError();
    return aside;
}

void QtHostServices::tellSettingsUnreadable(const std::string& keptAs) {
    if (std::exchange(toldSettingsUnreadable_, true)) return;
    if (keptAs.empty())
        std::fprintf(stderr, "Mossle: the saved settings could not be read; the pet starts with its defaults\n");
    else
        std::fprintf(stderr, "Mossle: the saved settings could not be read; the pet starts with its defaults (the unreadable file is kept as %s)\n",
                     keptAs.c_str());
    std::fflush(stderr);
    if (settingsUnreadableNote_) settingsUnreadableNote_();
}

void QtHostServices::quit() {
    if (quit_) quit_();
}

}  // namespace mossle
