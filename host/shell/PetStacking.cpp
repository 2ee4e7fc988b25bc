#include "PetStacking.h"

#include <QSocketNotifier>
#include <cmath>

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
    keeper_.keepAbove(enabled_ ? window_ : 0);
    correct();
}

void PetStacking::setEnabled(bool enabled) {
    enabled_ = enabled;
    keeper_.keepAbove(enabled_ ? window_ : 0);
    correct();
}

void PetStacking::onEvents() {
    // Replies read while correcting may bring further events into the connection's queue, which the
    // descriptor no longer announces: read until nothing more has changed (a correction settles in two rounds).
    for (int round = 0; round < 3 && keeper_.stackingChanged(); ++round) correct();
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
    if (!enabled_ || !window_) return;
    const double t = now();
    if (const double next = budget_.nextAt(t); next > t) {
        if (!retry_.isActive()) retry_.start(static_cast<int>(std::ceil((next - t) * 1000)));
        return;
    }
    if (keeper_.restack()) budget_.take(t);
}

}  // namespace mossle
