/*
 * A worker thread wakes at a fixed interval and asks `silence_` whether to take over, while
 * callers report snapshots, the page's end and window changes. One mutex guards the state both
 * sides share and is held through the region calls, so a takeover and a restore cannot interleave.
 * Destruction stops and joins the worker before the members go.
 */
#include "SilentPageGuard.h"

#include <chrono>
#include <cstdio>
#include <pthread.h>

#include "core/SilhouetteRegion.h"

namespace mossle {

namespace {

constexpr auto kLookInterval = std::chrono::milliseconds(250);

double monotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

SilentPageGuard::SilentPageGuard(std::unique_ptr<InputRegion> region, double limitSeconds)
    : region_(std::move(region)), silence_(limitSeconds), limitSeconds_(limitSeconds) {
    // Started in the body, once every member `watch()` reads has been constructed.
    thread_ = std::thread([this] { watch(); });
}

SilentPageGuard::~SilentPageGuard() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void SilentPageGuard::setWindow(std::uintptr_t window) {
    std::lock_guard lock(mutex_);
    window_ = window;
}

bool SilentPageGuard::snapshotAsked(const std::string& projection, bool toolkitTakes) {
    std::lock_guard lock(mutex_);
    // Stored even when nothing was taken over, so a later takeover uses the latest silhouette.
    projection_ = projection;
    if (!silence_.answered(monotonicSeconds())) return false;
    if (window_) region_->restore(window_, toolkitTakes);
    return true;
}

void SilentPageGuard::pageGone(bool toolkitTakes) {
    std::lock_guard lock(mutex_);
    if (silence_.tookOver() && window_) region_->restore(window_, toolkitTakes);
    silence_.pageGone();
    projection_.clear();
}

bool SilentPageGuard::tookOver() {
    std::lock_guard lock(mutex_);
    return silence_.tookOver();
}

void SilentPageGuard::watch() {
    pthread_setname_np(pthread_self(), "mossle-input");
    std::unique_lock lock(mutex_);
    // A timeout with `stopping_` false yields false and runs one look; the mutex is free during
    // the wait.
    while (!wake_.wait_for(lock, kLookInterval, [this] { return stopping_; })) {
        // Without a window, `takeOverAt` is not even called.
        if (!window_ || !silence_.takeOverAt(monotonicSeconds())) continue;
        std::fprintf(stderr, "Mossle: no page has asked for a snapshot for %g s; the pet window takes the mouse only over the character\n",
                     limitSeconds_);
        // The window's size now, not the last snapshot's: it may have changed since.
        const auto size = region_->size(window_);
        region_->takeOnly(window_, size ? silhouetteRegion(projection_, size->first, size->second) : std::vector<PixelRect>{});
    }
}

}  // namespace mossle
