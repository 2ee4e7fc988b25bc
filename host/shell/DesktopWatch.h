#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <memory>
#include <optional>

#include "core/ChangeThrottle.h"
#include "core/FullScreenCover.h"
#include "core/PetPresence.h"
#include "core/RuntimeState.h"
#include "platform/DesktopSource.h"
#include "platform/X11EventMonitor.h"

class QSocketNotifier;
class QTimer;

namespace mossle {

class QtHostServices;

// What the host learns from the X server without being asked, put to use: click-through decided as the
// pointer moves, the pet page told when other windows change ("windows-changed") so it refreshes its window
// list at once and may poll slowly while nothing happens, and the pet window hidden while a full-screen
// window is active on its display ("full-screen"). It starts reporting with the first `show_pet`, after
// telling the page what it reports ("desktop-watch"; see HostEvents.h).
class DesktopWatch final : public QObject {
    Q_OBJECT
public:
    // Owned by `parent`; null when the X server cannot be watched: the page then keeps polling as before.
    // `source`, when not null, is the session compositor's better account of windows, pointer and full screen.
    static DesktopWatch* start(QtHostServices& services, SharedRuntimeState& shared, DesktopSource* source, QObject* parent);
    ~DesktopWatch() override;

private:
    DesktopWatch(QtHostServices& services, SharedRuntimeState& shared, std::unique_ptr<X11EventMonitor> monitor, DesktopSource* source,
                 QObject* parent);
    // The page asked to show the pet: whether the window may be shown now.
    bool petShowRequested();
    // Tells the monitor which X windows are the application's own (again after one is re-created).
    void trackOwnWindows();
    void readEvents();
    void sourceChanged(const DesktopChanges& changes);
    void windowsChanged();
    // The active window as the compositor reports it, when it reports windows at all.
    std::optional<std::optional<ActiveWindow>> sourceActiveWindow();
    void reportWindowsChanged();
    void updateFullScreenCover();
    void announce();

    QtHostServices& services_;
    SharedRuntimeState& shared_;
    std::unique_ptr<X11EventMonitor> monitor_;
    DesktopSource* source_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* heldChange_ = nullptr;
    QElapsedTimer clock_;
    ChangeThrottle windowsChanged_;
    PetPresence presence_;
    std::optional<ActiveWindow> active_;
    bool reporting_ = false;
};

}  // namespace mossle
