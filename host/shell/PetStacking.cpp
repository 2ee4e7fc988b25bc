#include "PetStacking.h"

#include <QSocketNotifier>
#include <cmath>
#include <utility>

namespace mossle {

PetStacking::PetStacking(WindowKeeper& keeper, QObject* parent) : QObject(parent), keeper_(keeper) {
    clock_.start();
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &PetStacking::correct);
    if (const int fd = keeper_.eventDescriptor(); fd >= 0) {
        notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &PetStacking::onEvents);
    }
}

void PetStacking::setWindow(std::uintptr_t nativeWindow) {
    window_ = nativeWindow;
    keeper_.keep(window_);
    ordinary_.raise();  // shown (or about to be), as a newly mapped window
    correct();
}

void PetStacking::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // Switched off, the pet stays where it is until the other windows move.
    ordinary_.forget();
    correct();
    emit enabledChanged(enabled_);
}

void PetStacking::onEvents() {
    // Replies read while correcting may bring further events into the connection's queue, which the
    // descriptor no longer announces: read until nothing more has changed (a correction settles in two rounds).
    for (int round = 0; round < 3; ++round) {
        const KeeperChanges changes = keeper_.readChanges();
        if (changes.pressed) pressed_ = changes.pressed;
        if (!changes.stacking && !changes.pressed) break;
        correct();
    }
}

void PetStacking::readQueuedSoon() {
    if (readScheduled_) return;
    readScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        readScheduled_ = false;
        onEvents();
    });
}

void PetStacking::correct() {
    if (!window_) return;
    const double t = now();
    if (const double next = budget_.nextAt(t); next > t) {
        if (!retry_.isActive()) retry_.start(static_cast<int>(std::ceil((next - t) * 1000)));
        return;
    }
    const auto stack = keeper_.stack();
    if (!stack) return;
    const std::uint32_t pressed = std::exchange(pressed_, 0);
    const std::optional<Restack> place = enabled_ ? placeKept(*stack) : ordinary_.place(*stack, pressed);
    if (!place) return;
    keeper_.restack(*place);
    budget_.take(t);
}

}  // namespace mossle
