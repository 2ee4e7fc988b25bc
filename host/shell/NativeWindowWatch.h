#pragma once
#include <QObject>
#include <functional>

class QWidget;

namespace mossle {

// Calls back whenever a top-level widget gets a new native window (the toolkit re-creates it, for example
// after a change of window flags) and whenever it is shown (mapped) again, so that everything set on the
// native window (task-bar states, stacking, input region) can follow it.
class NativeWindowWatch final : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void()>;
    NativeWindowWatch(QWidget* window, Callback recreated, Callback shown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Callback recreated_;
    Callback shown_;
};

}  // namespace mossle
