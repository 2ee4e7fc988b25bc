/*
 * A stored time and a flag let each silence cause at most one takeover, which the next answer
 * reports once; before a first answer none happens.
 */
#include "SnapshotSilence.h"

#include <utility>

namespace mossle {

bool SnapshotSilence::answered(double now) {
    lastAnswer_ = now;
    return std::exchange(tookOver_, false);
}

void SnapshotSilence::pageGone() {
    lastAnswer_.reset();
    tookOver_ = false;
}

bool SnapshotSilence::takeOverAt(double now) {
    if (tookOver_ || !lastAnswer_ || now - *lastAnswer_ < limit_) return false;
    tookOver_ = true;
    return true;
}

}  // namespace mossle
