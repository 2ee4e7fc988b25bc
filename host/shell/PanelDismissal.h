#pragma once
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include "core/WindowShape.h"
#include "platform/InputAnywhere.h"

class QSocketNotifier;
class QWidget;

namespace mossle {

// Closes the open menu panel as menus close: on a mouse button pressed anywhere but on the menu itself (the
// desktop, another window, the pet) and on the Escape key, whichever window has the focus. The press or key
// still goes where it was meant to. Listens only while the panel is shown.
class PanelDismissal final : public QObject {
    Q_OBJECT
public:
    using InputRegion = std::function<std::optional<WindowShape>()>;
    // `inputRegion` tells where the panel catches the mouse (device pixels from its corner; none: everywhere);
    // `hide` hides the panel and tells the pet.
    // On the X server; null when it cannot report input anywhere (the panel then closes as before only).
    static PanelDismissal* start(QWidget* panel, InputRegion inputRegion, std::function<void()> hide, QObject* parent);
    PanelDismissal(QWidget* panel, std::unique_ptr<InputAnywhere> input, InputRegion inputRegion,
                   std::function<void()> hide, QObject* parent);
    ~PanelDismissal() override;

    // Handles every press and key made before now. Called before the panel is shown again, so that a press
    // that came before the new showing (the right click that opens it) cannot close it afterwards.
    void catchUp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readInput();
    void handle(const InputHeard& heard);

    QPointer<QWidget> panel_;
    std::unique_ptr<InputAnywhere> input_;
    InputRegion inputRegion_;
    std::function<void()> hide_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace mossle
