#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>

#include "core/OrdinaryStacking.h"
#include "core/StackingPolicy.h"
#include "platform/WindowKeeper.h"

class QSocketNotifier;

namespace mossle {

// The pet window's place in the stacking order, which no window manager keeps for it (no manager manages it).
// "Always on top": whenever the stacking order changes, the pet goes back right above the highest ordinary
// application window (never above menus, pop-ups, panels or full-screen windows). Off: it is an ordinary window
// among the others (see OrdinaryStacking): windows mapped, raised or clicked cover it. Either way at a bounded
// rate, so a manager that keeps restacking cannot start a loop.
class PetStacking final : public QObject {
    Q_OBJECT
public:
    PetStacking(WindowKeeper& keeper, QObject* parent = nullptr);

    // The pet's native window (again after a re-creation, and whenever it is shown).
    void setWindow(std::uintptr_t nativeWindow);
    // The "always on top" switch.
    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    // Puts the window in its place now (or as soon as the rate bound allows).
    void correct();
    // Another request on the keeper's connection (a geometry read) waits for its reply by reading the socket,
    // which moves any stacking events behind it into the connection's queue where the descriptor no longer
    // announces them: they are read on the next turn of the event loop instead.
    void readQueuedSoon();

signals:
    // The switch changed.
    void enabledChanged(bool enabled);

private:
    void onEvents();
    double now() const { return clock_.elapsed() / 1000.0; }

    WindowKeeper& keeper_;
    QSocketNotifier* notifier_ = nullptr;
    QTimer retry_;
    QElapsedTimer clock_;
    RaiseBudget budget_;
    OrdinaryStacking ordinary_;
    std::uintptr_t window_ = 0;
    std::uint32_t pressed_ = 0;  // a press not yet weighed
    bool enabled_ = true;
    bool readScheduled_ = false;
};

}  // namespace mossle
