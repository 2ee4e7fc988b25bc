#include "ShowingStates.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace mossle {

namespace {

// Watches the widget for its show event (sent before Qt maps the native window) and the native window for
// its first exposure after that (it is mapped by then).
class ShowingStatesKeeper final : public QObject {
public:
    ShowingStatesKeeper(QWidget& widget, DesktopPlatform& platform, ShowingStates states)
        : QObject(&widget), widget_(widget), platform_(platform), states_(states) {
        widget.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &widget_ && event->type() == QEvent::Show) {
            beforeMap();
        } else if (watched == native_ && event->type() == QEvent::Expose && awaitingMap_ && native_->isExposed()) {
            awaitingMap_ = false;
            afterMap();
        }
        return false;
    }

private:
    void beforeMap() {
        // The widget may have been given a new native window since the last showing.
        if (QWindow* handle = widget_.windowHandle(); handle != native_) {
            if (native_) native_->removeEventFilter(this);
            native_ = handle;
            if (native_) native_->installEventFilter(this);
        }
        awaitingMap_ = true;
        if (states_.offTaskbar) platform_.keepOffTaskbar(widget_.winId());
    }

    void afterMap() {
        if (states_.offTaskbar) platform_.keepOffTaskbar(widget_.winId());
        if (states_.takesFocus && !widget_.isActiveWindow()) widget_.activateWindow();
    }

    QWidget& widget_;
    DesktopPlatform& platform_;
    const ShowingStates states_;
    QPointer<QWindow> native_;
    bool awaitingMap_ = false;
};

}  // namespace

void applyOnEveryShowing(QWidget& window, DesktopPlatform& platform, ShowingStates states) {
    new ShowingStatesKeeper(window, platform, states);
}

}  // namespace mossle
