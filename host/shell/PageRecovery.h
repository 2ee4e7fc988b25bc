#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QWebEnginePage>
#include <functional>

#include "core/RestartBackoff.h"

namespace mossle {

class WebWindow;

// Brings a window's page back when its renderer process ends (a crash, the out-of-memory killer): first
// `pageGone` makes the window harmless while it has no page, then the page is reloaded after a wait that
// grows while the page keeps dying soon after each reload. Each time one line goes to the standard error.
// A page that dies again soon after each of `kReloadsBeforeGivingUp` reloads cannot be brought back this way
// (the engine's helper processes are gone, so every renderer ends at once): then `cannotRecover` runs instead
// of another reload.
class PageRecovery final : public QObject {
    Q_OBJECT
public:
    static constexpr int kReloadsBeforeGivingUp = 3;

    PageRecovery(WebWindow* window, QString description, std::function<void()> pageGone,
                 std::function<void()> cannotRecover = {});

private:
    void onRendererEnded(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);
    double now() const { return clock_.elapsed() / 1000.0; }

    WebWindow* window_;
    QString description_;
    std::function<void()> pageGone_;
    std::function<void()> cannotRecover_;
    RestartBackoff backoff_;
    QElapsedTimer clock_;
    QTimer reload_;
};

}  // namespace mossle
