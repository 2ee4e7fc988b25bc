#include "ShapedWindows.h"

#include <QSocketNotifier>
#include <QTimer>

#include "NativeWindowWatch.h"
#include "QtHostServices.h"
#include "WebWindow.h"
#include "core/HostEvents.h"
#include "platform/X11WindowShaper.h"

namespace mossle {

ShapedWindows* ShapedWindows::start(QtHostServices& services, WebWindow* pet, WebWindow* panel, QObject* parent) {
    auto shaper = X11WindowShaper::open();
    if (!shaper) return nullptr;
    return new ShapedWindows(services, std::move(shaper).value(), pet, panel, parent);
}

ShapedWindows::ShapedWindows(QtHostServices& services, std::unique_ptr<WindowShaper> shaper, WebWindow* pet, WebWindow* panel,
                             QObject* parent)
    : QObject(parent), services_(services), shaper_(std::move(shaper)), pet_(pet), panel_(panel) {
    if (shaper_->eventDescriptor() >= 0) {
        notifier_ = new QSocketNotifier(shaper_->eventDescriptor(), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &ShapedWindows::readEvents);
    }
    // A new native window starts whole: its shapes are set again.
    if (pet) new NativeWindowWatch(pet, [this] { applyPet(); }, nullptr);
    if (panel) new NativeWindowWatch(panel, [this] { applyPanel(); }, nullptr);
}

ShapedWindows::~ShapedWindows() = default;

void ShapedWindows::setPetShape(const std::optional<WindowShape>& drawn) {
    petShape_ = drawn;
    applyPet();
}

void ShapedWindows::setPanelShape(const std::optional<WindowShape>& card) {
    panelShape_ = card;
    applyPanel();
}

void ShapedWindows::applyPet() {
    if (!pet_ || !pet_->internalWinId()) return;
    shaper_->setBoundingRegion(pet_->internalWinId(), boundingShapeFor(shaper_->compositing(), petShape_));
    readEventsSoon();
}

void ShapedWindows::applyPanel() {
    if (!panel_ || !panel_->internalWinId()) return;
    shaper_->setBoundingRegion(panel_->internalWinId(), boundingShapeFor(shaper_->compositing(), panelShape_));
    shaper_->setInputRegion(panel_->internalWinId(), panelShape_);
    readEventsSoon();
}

void ShapedWindows::readEventsSoon() {
    // Waiting for a reply (the frame around a window) can move reports into the connection's queue, where the
    // descriptor no longer announces them: they are read on the next turn of the event loop instead.
    if (readScheduled_) return;
    readScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        readScheduled_ = false;
        readEvents();
    });
}

void ShapedWindows::readEvents() {
    if (!shaper_->compositorChanged()) return;
    const bool compositing = shaper_->compositing();
    // The pet page stops sending its shape while a compositing manager runs: an old one would not fit later.
    if (compositing) petShape_.reset();
    applyPet();
    applyPanel();
    (void)services_.sendEvent(kPetLabel, kCompositorRunningEvent, Json(compositing));
}

}  // namespace mossle
