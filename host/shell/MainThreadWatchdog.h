#pragma once
#include <QObject>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace mossle {

// Ends the application when its main thread has not run for `limitSeconds`, with one line on the standard
// error, so that the supervisor starts it again. A main thread stuck for good (a deadlock inside the GL driver
// was seen) leaves a frozen pet on screen that answers nothing; a crash at least brings it back. The main
// thread beats once a second through a timer; a thread of its own looks. A process stopped as a whole (SIGSTOP,
// a debugger: this thread stopped too) is left alone.
class MainThreadWatchdog final : public QObject {
public:
    explicit MainThreadWatchdog(double limitSeconds, QObject* parent = nullptr);
    ~MainThreadWatchdog() override;

private:
    void watch();

    const std::int64_t limitMs_;
    std::atomic<std::int64_t> lastBeatMs_;
    QTimer beat_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace mossle
