/*
 * Reloads a window's page after its renderer ends, or gives up when reloads do not help. The
 * page's termination signal leads to onRendererEnded, which arms a single-shot timer, and the
 * timeout does the reload. Both steps report to backoff_ on one clock that runs from construction.
 */
#include "PageRecovery.h"

#include <QCoreApplication>
#include <cstdio>

#include "WebWindow.h"

namespace mossle {

namespace {

const char* statusText(QWebEnginePage::RenderProcessTerminationStatus status) {
    switch (status) {
        case QWebEnginePage::NormalTerminationStatus:
            return "ended";
        case QWebEnginePage::AbnormalTerminationStatus:
            return "failed";
        case QWebEnginePage::CrashedTerminationStatus:
            return "crashed";
        case QWebEnginePage::KilledTerminationStatus:
            return "was killed";
    }
    return "ended";
}

}  // namespace

PageRecovery::PageRecovery(WebWindow* window, QString description, std::function<void()> pageGone,
                           std::function<void()> cannotRecover)
    : QObject(window),
      window_(window),
      description_(std::move(description)),
      pageGone_(std::move(pageGone)),
      cannotRecover_(std::move(cannotRecover)) {
    clock_.start();
    backoff_.started(now());
    reload_.setSingleShot(true);
    // The start is noted at the reload itself, so the wait before it does not count as time the
    // page was running.
    connect(&reload_, &QTimer::timeout, this, [this] {
        backoff_.started(now());
        window_->page()->triggerAction(QWebEnginePage::Reload);
    });
    connect(window_->page(), &QWebEnginePage::renderProcessTerminated, this, &PageRecovery::onRendererEnded);
}

void PageRecovery::onRendererEnded(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
    if (QCoreApplication::closingDown()) return;
    if (pageGone_) pageGone_();
    const double delay = backoff_.delayAfterFault(now());
    // With 3 reloads allowed, faults 1 to 3 in a row each arm a reload and the 4th gives up.
    // Without cannotRecover_ the reloads go on.
    if (cannotRecover_ && backoff_.faultsInARow() > kReloadsBeforeGivingUp) {
        std::fprintf(stderr, "Mossle: the renderer of the %s %s (exit code %d) after each of %d reloads; the page cannot be brought back\n",
                     description_.toUtf8().constData(), statusText(status), exitCode, kReloadsBeforeGivingUp);
        std::fflush(stderr);
        cannotRecover_();
        return;
    }
    std::fprintf(stderr, "Mossle: the renderer of the %s %s (exit code %d); reloading the page in %g s\n",
                 description_.toUtf8().constData(), statusText(status), exitCode, delay);
    std::fflush(stderr);
    // Starting a timer that still runs restarts it, so at most one reload is pending.
    reload_.start(static_cast<int>(delay * 1000));
}

}  // namespace mossle
