#pragma once
#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

#include "core/WindowShape.h"
#include "platform/WindowShaper.h"

class QSocketNotifier;

namespace mossle {

class QtHostServices;
class WebWindow;

// The pet and panel windows cut to what their pages draw while no compositing manager runs (a translucent
// window is black wherever it is transparent then), and the panel catching the mouse only on its menu card
// and open submenu. Follows the compositing manager as it starts and ends, and tells the pet page
// ("compositor-running") so that it sends its drawn shape only while one is needed. Shapes follow a
// re-created native window.
class ShapedWindows final : public QObject {
    Q_OBJECT
public:
    // On the X server; null when it cannot shape windows or tell a compositing manager (they stay whole).
    static ShapedWindows* start(QtHostServices& services, WebWindow* pet, WebWindow* panel, QObject* parent);
    ShapedWindows(QtHostServices& services, std::unique_ptr<WindowShaper> shaper, WebWindow* pet, WebWindow* panel,
                  QObject* parent);
    ~ShapedWindows() override;

    bool compositing() const { return shaper_->compositing(); }
    void setPetShape(const std::optional<WindowShape>& drawn);
    void setPanelShape(const std::optional<WindowShape>& card);
    // Where the panel catches the mouse (device pixels from its corner); none: everywhere.
    const std::optional<WindowShape>& panelInput() const { return panelShape_; }

private:
    void applyPet();
    void applyPanel();
    void readEvents();
    void readEventsSoon();

    QtHostServices& services_;
    std::unique_ptr<WindowShaper> shaper_;
    QPointer<WebWindow> pet_;
    QPointer<WebWindow> panel_;
    QSocketNotifier* notifier_ = nullptr;
    std::optional<WindowShape> petShape_;
    std::optional<WindowShape> panelShape_;
    bool readScheduled_ = false;
};

}  // namespace mossle
