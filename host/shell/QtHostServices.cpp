#include "QtHostServices.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <cmath>

#include "HostChannel.h"
#include "ScreenGeometry.h"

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
    const Rect r = toPhysical(pet_->geometry(), pet_->screen());
    return WindowGeometry{static_cast<std::int32_t>(r.x), static_cast<std::int32_t>(r.y),
                          static_cast<std::uint32_t>(std::max(0.0, r.width)),
                          static_cast<std::uint32_t>(std::max(0.0, r.height))};
}

Result<double> QtHostServices::petScale() {
    if (!pet_) return windowMissing(pet_);
    return pet_->devicePixelRatioF();
}

Status QtHostServices::movePet(std::int32_t x, std::int32_t y) {
    if (!pet_) return windowMissing(pet_);
    pet_->move(toLogical(QPoint(x, y), pet_->screen()));
    return okStatus();
}

Status QtHostServices::resizePet(double width, double height) {
    if (!pet_) return windowMissing(pet_);
    // Qt sizes are whole logical pixels; the fraction of the 360:440 frame rounds to the nearest one.
    pet_->setFixedSize(static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
    return okStatus();
}

Status QtHostServices::showPet() {
    if (!pet_) return windowMissing(pet_);
    if (!showPetGate_ || showPetGate_()) pet_->show();
    return okStatus();
}

Status QtHostServices::setPetTopmost(bool enabled) {
    if (!pet_ || !pet_->windowHandle()) return windowMissing(pet_);
    // On the native window: changing the widget's flags would re-create (and hide) it.
    pet_->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, enabled);
    return okStatus();
}

Status QtHostServices::setPetIgnoresMouse(bool ignore) {
    if (!pet_ || !pet_->windowHandle()) return windowMissing(pet_);
    pet_->windowHandle()->setFlag(Qt::WindowTransparentForInput, ignore);
    platform_.setFramePassesInput(pet_->winId(), ignore);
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

Result<std::vector<DisplayInfo>> QtHostServices::displays() { return desktopDisplays(); }

Result<std::vector<double>> QtHostServices::monitorScales() { return mossle::monitorScales(); }

std::vector<RawWindow> QtHostServices::windowList() {
    // The X server speaks physical pixels; window-server units here are the desktop's logical pixels.
    const QScreen* primary = QGuiApplication::primaryScreen();
    return platform_.windowList(primary ? primary->devicePixelRatio() : 1.0);
}

std::int64_t QtHostServices::ownPid() { return QCoreApplication::applicationPid(); }

Status QtHostServices::sendEvent(const std::string& window, const std::string& event, const Json& payload) {
    WebWindow* target = this->window(QString::fromStdString(window));
    if (!target) return fail("窗口不存在: " + window);
    target->channel()->send(QString::fromStdString(event), QString::fromStdString(payload.dump()));
    return okStatus();
}

void QtHostServices::quit() {
    if (quit_) quit_();
}

}  // namespace mossle
