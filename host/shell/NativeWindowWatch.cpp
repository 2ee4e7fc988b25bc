/*
 * Filters the events of one widget, runs the matching callback, if set, and lets the event
 * continue to the widget. Being the widget's child, the filter goes when the widget does.
 */
#include "NativeWindowWatch.h"

#include <QEvent>
#include <QWidget>

namespace mossle {

NativeWindowWatch::NativeWindowWatch(QWidget* window, Callback recreated, Callback shown)
    : QObject(window), recreated_(std::move(recreated)), shown_(std::move(shown)) {
    window->installEventFilter(this);
}

bool NativeWindowWatch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WinIdChange) {
        if (recreated_) recreated_();
    } else if (event->type() == QEvent::Show) {
        if (shown_) shown_();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace mossle
