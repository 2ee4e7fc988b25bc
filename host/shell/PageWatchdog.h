#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include "core/PageSilence.h"

namespace mossle {

class WebWindow;

// Ends the renderer of a page that has stopped calling the host, or never reached it after a load (see
// PageSilence), with one line on the standard error; PageRecovery then reloads the page as after any renderer
// death, in a new renderer.
class PageWatchdog final : public QObject {
    Q_OBJECT
public:
    PageWatchdog(WebWindow* window, QString description, PageSilence silence);

private:
    void check();
    double now() const { return clock_.elapsed() / 1000.0; }

    WebWindow* window_;
    QString description_;
    PageSilence silence_;
    QElapsedTimer clock_;
    double lastCheck_ = 0;
    QTimer timer_;
};

}  // namespace mossle
