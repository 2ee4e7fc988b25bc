#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/SnapshotSilence.h"
#include "platform/InputRegion.h"

namespace mossle {

// Takes click-through over when no page has asked for a snapshot for a while (see SnapshotSilence): the pet
// window then takes the mouse only over the last silhouette the page sent, and lets every other click through.
// It looks on a thread of its own and sets the window's input region over a connection of its own, so a main
// thread held up cannot hold it up as well. The main thread tells it of every snapshot and of the page's end,
// and leaves the window's input alone while it has taken over.
class SilentPageGuard {
public:
    SilentPageGuard(std::unique_ptr<InputRegion> region, double limitSeconds);
    ~SilentPageGuard();
    SilentPageGuard(const SilentPageGuard&) = delete;
    SilentPageGuard& operator=(const SilentPageGuard&) = delete;

    // The pet's native window (again after a re-creation).
    void setWindow(std::uintptr_t window);
    // A snapshot is about to decide click-through, with `projection` the silhouette in force and the window taking
    // the mouse (`toolkitTakes`) as the toolkit last set it. True when the guard had taken over: it has handed the
    // window back as the toolkit left it, and the decision must be applied afresh.
    bool snapshotAsked(const std::string& projection, bool toolkitTakes);
    // The page's renderer ended: the window is handed back as the toolkit left it (`toolkitTakes`) if the guard
    // had taken over, and nothing is taken over until a new page answers.
    void pageGone(bool toolkitTakes);
    // While true, click-through changes are not applied to the window.
    bool tookOver();

private:
    void watch();

    std::unique_ptr<InputRegion> region_;
    std::mutex mutex_;
    std::condition_variable wake_;
    SnapshotSilence silence_;
    double limitSeconds_;
    std::string projection_;
    std::uintptr_t window_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace mossle
