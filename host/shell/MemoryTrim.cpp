/*
 * Runs `malloc_trim` from a repeating timer on the object's own thread; without glibc the timer
 * never starts.
 */
#include "MemoryTrim.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace mossle {

namespace {
constexpr int kTrimIntervalMs = 30000;
}

MemoryTrim::MemoryTrim(QObject* parent) : QObject(parent) {
#ifdef __GLIBC__
    connect(&timer_, &QTimer::timeout, this, [] { malloc_trim(0); });
    timer_.start(kTrimIntervalMs);
#endif
}

}  // namespace mossle
