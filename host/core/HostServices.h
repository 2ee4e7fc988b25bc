#pragma once
// What the command table needs from the windows and the system. The Qt/X11 shell implements it; tests
// use a fake. Every operation reports a failure as a text that the command passes on unchanged.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Geometry.h"
#include "Result.h"
#include "WindowShape.h"

namespace mossle {

using Json = nlohmann::ordered_json;

inline constexpr const char* kPetLabel = "pet";
inline constexpr const char* kPanelLabel = "panel";

class HostServices {
public:
    virtual ~HostServices() = default;

    // Pet window.
    virtual bool hasPetWindow() = 0;
    virtual Result<WindowGeometry> petGeometry() = 0;  // desktop pixels
    virtual Result<double> petScale() = 0;
    virtual Status movePet(std::int32_t x, std::int32_t y) = 0;   // desktop pixels
    virtual Status resizePet(double width, double height) = 0;    // logical pixels
    virtual Status showPet() = 0;
    virtual Status setPetTopmost(bool enabled) = 0;
    virtual Status setPetIgnoresMouse(bool ignore) = 0;
    // The character as drawn (device pixels from the window's corner), or none: the whole window.
    virtual Status setPetShape(const std::optional<WindowShape>& drawn) = 0;

    // Panel window.
    virtual bool hasPanelWindow() = 0;
    virtual Status resizePanel(double width, double height) = 0;  // logical pixels
    virtual Status movePanel(std::int32_t x, std::int32_t y) = 0; // desktop pixels
    virtual Status showPanel() = 0;
    virtual Status focusPanel() = 0;
    virtual Status hidePanel() = 0;
    // The menu card and its open submenu (device pixels from the window's corner), or none: the whole window.
    virtual Status setPanelShape(const std::optional<WindowShape>& card) = 0;

    // System.
    virtual Result<Point> cursor() = 0;
    virtual Result<bool> leftButtonDown() = 0;
    virtual Result<std::vector<DisplayInfo>> displays() = 0;
    virtual Result<std::vector<double>> monitorScales() = 0;
    virtual std::vector<RawWindow> windowList() = 0;  // front-most first
    virtual std::int64_t ownPid() = 0;
    virtual std::string surfaceIdPrefix() = 0;
    // Whether a compositing manager draws the desktop (translucent windows show what lies behind them).
    virtual bool compositorRunning() = 0;

    // Notes about the desktop for the user, each shown once in the menu (for instance "gnome-login": the
    // desktop needs a new log-in before the pet's helper in it works). Most desktops have none.
    virtual std::vector<std::string> desktopNotes() { return {}; }

    // The settings file in the data directory: replaced whole and durably (a hard kill or a power loss leaves
    // the old text or the new one, never a mix); none when there is no such file.
    virtual Status writeSettingsFile(const std::string& text) = 0;
    virtual Result<std::optional<std::string>> readSettingsFile() = 0;
    // Moves an unreadable settings file aside (kept for inspection, out of the way of the next write); answers
    // where it went.
    virtual Result<std::string> setSettingsFileAside() = 0;
    // No copy of the settings could be read: the pet started with its defaults. Tells the user once, saying
    // where the unreadable file was kept (`keptAs`, empty when none was).
    virtual void tellSettingsUnreadable(const std::string& keptAs) = 0;

    // Events to one window, by label.
    virtual Status sendEvent(const std::string& window, const std::string& event, const Json& payload) = 0;
    // Ends the application with status 0 once the current command has answered.
    virtual void quit() = 0;
};

}  // namespace mossle
