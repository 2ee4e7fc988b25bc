/*
 * Feeds the page's load events and its calls on the host channel into `silence_`, and asks it
 * every few seconds whether the page has hung. If so, the renderer process is killed here, but
 * nothing here loads the page again. Times are seconds since the clock started in the constructor.
 */
#include "PageWatchdog.h"

#include <QCoreApplication>
#include <QWebEnginePage>
#include <csignal>
#include <cstdio>

#include "HostChannel.h"
#include "WebWindow.h"

namespace mossle {

namespace {
// Sets the lateness limit of `check` too: three intervals make 15 s, so checks 16 s apart restart
// the silence and checks 14 s apart do not.
constexpr int kCheckIntervalMs = 5000;
}

PageWatchdog::PageWatchdog(WebWindow* window, QString description, PageSilence silence)
    : QObject(window), window_(window), description_(std::move(description)), silence_(silence) {
    clock_.start();
    QWebEnginePage* page = window->page();
    connect(page, &QWebEnginePage::loadStarted, this, [this] { silence_.unloaded(); });
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (ok) silence_.loaded(now());
        else silence_.unloaded();
    });
    connect(page, &QWebEnginePage::renderProcessTerminated, this, [this] { silence_.unloaded(); });
    connect(window->channel(), &HostChannel::called, this, [this] { silence_.heard(now()); });
    connect(&timer_, &QTimer::timeout, this, &PageWatchdog::check);
    timer_.start(kCheckIntervalMs);
}

void PageWatchdog::check() {
    const double checkedAt = now();
    // A check this late means the host itself did not run (stopped, or its main thread held up): the page's
    // calls of that time are still queued, and the silence counts afresh.
    if (checkedAt - lastCheck_ > 3 * kCheckIntervalMs / 1000.0) silence_.heard(checkedAt);
    lastCheck_ = checkedAt;
    if (QCoreApplication::closingDown() || !silence_.hungAt(checkedAt)) return;
    const qint64 pid = window_->page()->renderProcessPid();
    // Without a renderer process the id is 0, and kill() with 0 would signal the host's own
    // process group.
    if (pid <= 0) return;
    const char* format = silence_.calledSinceLoad()
                             ? "Mossle: the %s has not called the host for %g s; ending its renderer\n"
                             : "Mossle: the %s has not reached the host in the %g s since it loaded; ending its renderer\n";
    std::fprintf(stderr, format, description_.toUtf8().constData(), silence_.limitSeconds());
    std::fflush(stderr);
    ::kill(static_cast<pid_t>(pid), SIGKILL);
}

}  // namespace mossle
