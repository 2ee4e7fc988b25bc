#pragma once
#include <QPointer>
#include <functional>

#include "PetWindowChanges.h"
#include "WebWindow.h"
#include "core/HostServices.h"
#include "platform/DesktopPlatform.h"
#include "platform/ReservedAreas.h"
#include "platform/WindowKeeper.h"

namespace mossle {

// The command table's view of the real windows (Qt) and of the desktop (Qt screens + the platform layer).
class PetStacking;
class PanelDismissal;
class ShapedWindows;

class QtHostServices final : public HostServices {
public:
    // All three are kept as references and must outlive this object.
    QtHostServices(DesktopPlatform& platform, WindowKeeper& keeper, ReservedAreas& reserved)
        : platform_(platform), keeper_(keeper), reserved_(reserved) {}

    void setPetWindow(WebWindow* pet) {
        pet_ = pet;
        petChanges_.setWindow(pet);
    }
    void setPanelWindow(WebWindow* panel) { panel_ = panel; }
    void setQuitHandler(std::function<void()> quit) { quit_ = std::move(quit); }
    // Asked by `showPet` whether the window may be shown now (a full-screen window may be covering it).
    void setShowPetGate(std::function<bool()> gate) { showPetGate_ = std::move(gate); }
    // Told each time the pet page, ready, asks for its pet to be shown (whether or not the gate lets it show).
    void setPetReadyHandler(std::function<void()> ready) { petReady_ = std::move(ready); }
    void setPetStacking(PetStacking* stacking) { stacking_ = stacking; }
    void setShapedWindows(ShapedWindows* shapes) { shapes_ = shapes; }
    void setPanelDismissal(PanelDismissal* dismissal) { dismissal_ = dismissal; }
    void setSettingsPath(std::string path) { settingsPath_ = std::move(path); }
    // While `held` answers true, click-through changes are not applied (the host has taken the window's input over).
    void setClickThroughHold(std::function<bool()> held) { clickThroughHeld_ = std::move(held); }
    // Whether the pet window takes the mouse, as the toolkit last set it.
    bool petTakesMouse() const;

    bool hasPetWindow() override { return !pet_.isNull(); }
    Result<WindowGeometry> petGeometry() override;
    Result<double> petScale() override;
    Status movePet(std::int32_t x, std::int32_t y) override;
    Status resizePet(double width, double height) override;
    Status showPet() override;
    Status setPetTopmost(bool enabled) override;
    Status setPetIgnoresMouse(bool ignore) override;
    Status setPetShape(const std::optional<WindowShape>& drawn) override;

    bool hasPanelWindow() override { return !panel_.isNull(); }
    Status resizePanel(double width, double height) override;
    Status movePanel(std::int32_t x, std::int32_t y) override;
    Status showPanel() override;
    Status focusPanel() override;
    Status hidePanel() override;
    Status setPanelShape(const std::optional<WindowShape>& card) override;

    Result<Point> cursor() override;
    Result<bool> leftButtonDown() override;
    Result<std::vector<DisplayInfo>> displays() override;
    Result<std::vector<double>> monitorScales() override;
    std::vector<RawWindow> windowList() override;
    std::int64_t ownPid() override;
    std::string surfaceIdPrefix() override { return platform_.surfaceIdPrefix(); }
    bool compositorRunning() override;
    std::vector<std::string> desktopNotes() override { return platform_.desktopNotes(); }

    Status writeSettingsFile(const std::string& text) override;
    Result<std::optional<std::string>> readSettingsFile() override;
    Result<std::string> setSettingsFileAside() override;
    void tellSettingsUnreadable(const std::string& keptAs) override;
    // How the user is told, besides the line on the standard error (a note in the tray menu).
    void setSettingsUnreadableNote(std::function<void()> note) { settingsUnreadableNote_ = std::move(note); }

    Status sendEvent(const std::string& window, const std::string& event, const Json& payload) override;
    void quit() override;

    // The window with this label, if it exists.
    WebWindow* window(const QString& label) const;

private:
    DesktopPlatform& platform_;
    WindowKeeper& keeper_;
    ReservedAreas& reserved_;
    PetStacking* stacking_ = nullptr;
    ShapedWindows* shapes_ = nullptr;  // both live as long as the application
    PanelDismissal* dismissal_ = nullptr;
    std::string settingsPath_;
    QPointer<WebWindow> pet_;
    PetWindowChanges petChanges_;
    QPointer<WebWindow> panel_;
    std::function<void()> quit_;
    std::function<bool()> showPetGate_;
    std::function<bool()> clickThroughHeld_;
    std::function<void()> settingsUnreadableNote_;
    bool toldSettingsUnreadable_ = false;
    std::function<void()> petReady_;
};

}  // namespace mossle
