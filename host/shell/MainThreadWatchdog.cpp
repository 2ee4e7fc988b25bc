#include "MainThreadWatchdog.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <pthread.h>
#include <string>

#include "CrashCapture.h"

namespace mossle {

namespace {

// Monotonic and not counting a suspended machine, so waking from sleep is no stall.
std::int64_t monotonicMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A debugger attaches to every thread, this one included; the e2e test's freezer attaches to the main thread only.
bool thisThreadIsTraced() {
    std::ifstream status("/proc/thread-self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("TracerPid:", 0) == 0) return std::strtol(line.c_str() + 10, nullptr, 10) != 0;
    return false;
}

}  // namespace

MainThreadWatchdog::MainThreadWatchdog(double limitSeconds, QObject* parent)
    : QObject(parent), limitMs_(static_cast<std::int64_t>(limitSeconds * 1000)), lastBeatMs_(monotonicMs()) {
    beat_.setInterval(1000);
    beat_.setTimerType(Qt::VeryCoarseTimer);
    connect(&beat_, &QTimer::timeout, this, [this] { lastBeatMs_.store(monotonicMs()); });
    beat_.start();
    thread_ = std::thread([this] { watch(); });
}

MainThreadWatchdog::~MainThreadWatchdog() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void MainThreadWatchdog::watch() {
    pthread_setname_np(pthread_self(), "mossle-watchdog");  // found by name in a debugger and in the tests
    std::unique_lock lock(mutex_);
    const std::int64_t lookMs = std::max<std::int64_t>(limitMs_ / 8, 250);
    std::int64_t lastLookMs = monotonicMs();
    while (!wake_.wait_for(lock, std::chrono::milliseconds(lookMs), [this] { return stopping_; })) {
        const std::int64_t now = monotonicMs();
        // This thread did not run either: the whole process was stopped (SIGSTOP, a debugger), not the main
        // thread alone. The main thread gets a full limit from here to beat again.
        if (now - lastLookMs > 4 * lookMs) lastBeatMs_.store(now);
        lastLookMs = now;
        const std::int64_t silentMs = now - lastBeatMs_.load();
        if (silentMs < limitMs_ || thisThreadIsTraced()) continue;
        std::fprintf(stderr, "Mossle: the main thread has not run for %lld s; ending the application\n",
                     static_cast<long long>(silentMs / 1000));
        std::fflush(stderr);
        // Through the crash report, whatever handler may have been set since: it shows where the main thread is
        // stuck, and the supervisor sees a crash.
        rearmCrashCapture();
        std::abort();
    }
}

}  // namespace mossle
