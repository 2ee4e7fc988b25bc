/*
 * Turns input heard from the X server into a call of hide_ while the panel is up. A socket
 * notifier wakes readInput, and catchUp reads on request; both pass what they read to handle,
 * which decides. An event filter switches listening with the panel's Show and Hide events.
 */
#include "PanelDismissal.h"

#include <QEvent>
#include <QSocketNotifier>
#include <QWidget>

#include "ScreenGeometry.h"
#include "core/PanelDismissal.h"
#include "platform/X11InputAnywhere.h"

namespace mossle {

PanelDismissal* PanelDismissal::start(QWidget* panel, InputRegion inputRegion, std::function<void()> hide, QObject* parent) {
    auto input = X11InputAnywhere::open();
    if (!input) return nullptr;
    return new PanelDismissal(panel, std::move(input).value(), std::move(inputRegion), std::move(hide), parent);
}

PanelDismissal::PanelDismissal(QWidget* panel, std::unique_ptr<InputAnywhere> input, InputRegion inputRegion,
                               std::function<void()> hide, QObject* parent)
    : QObject(parent), panel_(panel), input_(std::move(input)), inputRegion_(std::move(inputRegion)),
      hide_(std::move(hide)) {
    notifier_ = new QSocketNotifier(input_->eventDescriptor(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &PanelDismissal::readInput);
    panel->installEventFilter(this);
    // The filter sees only later Show and Hide events, so a panel already visible is picked up
    // here.
    input_->setListening(panel->isVisible());
}

PanelDismissal::~PanelDismissal() = default;

bool PanelDismissal::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panel_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        input_->setListening(event->type() == QEvent::Show);
    return QObject::eventFilter(watched, event);
}

// While the panel is hidden, handle drops what is read here, which uses up old presses.
void PanelDismissal::catchUp() { handle(input_->readUntilNow()); }

void PanelDismissal::readInput() {
    // Reading the pointer for a press can bring further events into the connection's queue without waking
    // the notifier: read until nothing is left.
    for (int round = 0; round < 8; ++round) {
        const InputHeard heard = input_->read();
        if (heard.presses.empty() && !heard.escape) return;
        handle(heard);
    }
}

void PanelDismissal::handle(const InputHeard& heard) {
    if (!panel_ || !panel_->isVisible()) return;
    bool close = heard.escape;
    if (!close && !heard.presses.empty()) {
        // Escape closes without this lookup. The window is converted to physical pixels because
        // the region is in device pixels.
        const Rect window = toPhysical(panel_->geometry(), panel_->screen());
        const auto region = inputRegion_();
        for (const InputHeard::Press& press : heard.presses)
            close = close || pressClosesPanel(press.button, press.position, window, region);
    }
    // One closing press is enough, and hide_ runs once per batch however many there are.
    if (close && hide_) hide_();
}

}  // namespace mossle
