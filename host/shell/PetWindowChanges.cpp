#include "PetWindowChanges.h"

#include <QWidget>
#include <algorithm>
#include <utility>

#include "ScreenGeometry.h"
#include "WindowSystemSync.h"

namespace mossle {

namespace {
constexpr qint64 kFrameMs = 16;
}

PetWindowChanges::PetWindowChanges(QObject* parent) : QObject(parent) {
    later_.setSingleShot(true);
    connect(&later_, &QTimer::timeout, this, &PetWindowChanges::apply);
}

void PetWindowChanges::resize(QSize size) {
    size_ = size;
    applySoon();
}

void PetWindowChanges::move(QPoint position) {
    position_ = position;
    applySoon();
}

void PetWindowChanges::applySoon() {
    if (later_.isActive()) return;
    const qint64 since = sinceApplied_.isValid() ? sinceApplied_.elapsed() : kFrameMs;
    later_.start(static_cast<int>(std::max<qint64>(0, kFrameMs - since)));
}

void PetWindowChanges::apply() {
    later_.stop();
    if (!size_ && !position_) return;
    const auto size = std::exchange(size_, std::nullopt);
    const auto position = std::exchange(position_, std::nullopt);
    sinceApplied_.start();
    if (!window_) return;
    if (size) window_->setFixedSize(*size);
    // Converted only now: the window's screen is the one it is on when it moves.
    if (position) window_->move(toLogical(*position, window_->screen()));
    // The next snapshot reads the window's geometry from the server.
    syncWithWindowSystem();
}

}  // namespace mossle
