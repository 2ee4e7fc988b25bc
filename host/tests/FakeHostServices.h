/*
 * Stands in for the real desktop by keeping its state in public fields: a test sets them, the code
 * under test calls the HostServices methods, and the test reads the fields back. Each method that
 * returns a Status or Result first asks failure() under its operation name and returns that error
 * before it touches any state, so a failed call leaves no trace. The methods with plain return
 * values cannot fail. Fields are independent unless a method ties them together, and nothing is
 * locked, so an instance belongs to one thread.
 */
#pragma once
// A desktop in memory: windows, cursor, displays and the events sent, for testing the command table
// without a display. Any operation can be told to fail with a given text.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/HostServices.h"

namespace mossle::testing {

// One successful sendEvent call; the list keeps them in the order they were sent.
struct SentEvent {
    std::string window;
    std::string event;
    Json payload;
};

class FakeHostServices : public HostServices {
public:
    // Only the answer of hasPetWindow. The other pet methods do not look at it and work even when
    // it is false, so the caller's own check is what a test sees; panelExists is the same for the
    // panel.
    bool petExists = true;
    bool panelExists = true;
    WindowGeometry pet{100, 200, 320, 391};
    double petScaleValue = 1;
    bool petVisible = false;
    bool petTopmost = true;
    // Empty until the first successful call, so a test can tell "never set" from "set to false".
    std::optional<bool> petIgnoresMouse;
    // Counts successful calls, also those that repeat the current value, which lets a test notice
    // needless calls.
    int ignoreChanges = 0;
    // What resizePet was last given. The width and height in pet do not follow, so a test that
    // needs the new size from petGeometry has to set it there.
    std::pair<double, double> petLogicalSize{320, 391};

    std::pair<double, double> panelSize{380, 300};
    std::pair<std::int32_t, std::int32_t> panelPosition{0, 0};
    bool panelVisible = false;
    bool panelFocused = false;
    // Empty at the start and also after a call that passes no shape; the two look the same.
    std::optional<WindowShape> petShape;
    std::optional<WindowShape> panelShape;
    bool compositing = true;

    Point cursorValue{500, 500};
    bool left = false;
    // One display at scale 1 whose work area ends at 1040, 40 pixels above the bottom edge, so
    // using the bounds in place of the work area shows in a result.
    std::vector<DisplayInfo> displayList{{0, {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 1}};
    std::vector<RawWindow> windows;
    std::vector<SentEvent> events;
    int quitCalls = 0;

    // operation name -> error text it fails with
    std::map<std::string, std::string> failing;

    bool hasPetWindow() override { return petExists; }
    Result<WindowGeometry> petGeometry() override {
        if (auto e = failure("petGeometry")) return *e;
        return pet;
    }
    Result<double> petScale() override {
        if (auto e = failure("petScale")) return *e;
        return petScaleValue;
    }
    Status movePet(std::int32_t x, std::int32_t y) override {
        if (auto e = failure("movePet")) return *e;
        pet.x = x;
        pet.y = y;
        return okStatus();
    }
    Status resizePet(double w, double h) override {
        if (auto e = failure("resizePet")) return *e;
        petLogicalSize = {w, h};
        return okStatus();
    }
    Status showPet() override {
        if (auto e = failure("showPet")) return *e;
        petVisible = true;
        return okStatus();
    }
    Status setPetTopmost(bool enabled) override {
        if (auto e = failure("setPetTopmost")) return *e;
        petTopmost = enabled;
        return okStatus();
    }
    Status setPetIgnoresMouse(bool ignore) override {
        if (auto e = failure("setPetIgnoresMouse")) return *e;
        petIgnoresMouse = ignore;
        ++ignoreChanges;
        return okStatus();
    }
    Status setPetShape(const std::optional<WindowShape>& drawn) override {
        if (auto e = failure("setPetShape")) return *e;
        petShape = drawn;
        return okStatus();
    }
    bool hasPanelWindow() override { return panelExists; }
    Status resizePanel(double w, double h) override {
        if (auto e = failure("resizePanel")) return *e;
        panelSize = {w, h};
        return okStatus();
    }
    Status movePanel(std::int32_t x, std::int32_t y) override {
        if (auto e = failure("movePanel")) return *e;
        panelPosition = {x, y};
        return okStatus();
    }
    Status showPanel() override {
        if (auto e = failure("showPanel")) return *e;
        panelVisible = true;
        return okStatus();
    }
    Status focusPanel() override {
        if (auto e = failure("focusPanel")) return *e;
        panelFocused = true;
        return okStatus();
    }
    // Hiding also takes the focus away. Showing does not give it back; that needs a call of
    // focusPanel.
    Status hidePanel() override {
        if (auto e = failure("hidePanel")) return *e;
        panelVisible = false;
        panelFocused = false;
        return okStatus();
    }
    Status setPanelShape(const std::optional<WindowShape>& card) override {
        if (auto e = failure("setPanelShape")) return *e;
        panelShape = card;
        return okStatus();
    }
    Result<Point> cursor() override {
        if (auto e = failure("cursor")) return *e;
        return cursorValue;
    }
    Result<bool> leftButtonDown() override {
        if (auto e = failure("leftButtonDown")) return *e;
        return left;
    }
    Result<std::vector<DisplayInfo>> displays() override {
        if (auto e = failure("displays")) return *e;
        return displayList;
    }
    // Built from displayList, so count and order match displays(). It has its own operation name,
    // so a test can let the scales fail while the displays are still read.
    Result<std::vector<double>> monitorScales() override {
        if (auto e = failure("monitorScales")) return *e;
        std::vector<double> scales;
        for (const auto& d : displayList) scales.push_back(d.scale);
        return scales;
    }
    std::vector<RawWindow> windowList() override { return windows; }
    // A window in the list with this pid as its owner counts as the host's own.
    std::int64_t ownPid() override { return 4242; }
    std::string surfaceIdPrefix() override { return "x11-"; }
    bool compositorRunning() override { return compositing; }
    std::vector<std::string> desktopNotes() override { return notes; }
    // Fails under the name "emit", not under the method's name.
    Status sendEvent(const std::string& window, const std::string& event, const Json& payload) override {
        if (auto e = failure("emit")) return *e;
        events.push_back({window, event, payload});
        return okStatus();
    }
    void quit() override { ++quitCalls; }
    // The operation name is "writeSettings", without "File"; reading has "readSettings" in the
    // same way.
    Status writeSettingsFile(const std::string& text) override {
        if (auto e = failure("writeSettings")) return *e;
        settingsFile = text;
        return okStatus();
    }
    // An empty optional means there is no file, which is a success and not an error.
    Result<std::optional<std::string>> readSettingsFile() override {
        if (auto e = failure("readSettings")) return *e;
        return settingsFile;
    }

    Result<std::string> setSettingsFileAside() override {
        if (auto e = failure("setSettingsFileAside")) return *e;
        // Moves the content over and leaves no settings file, so the next read finds none until
        // something is written. A second call without a write in between replaces the kept text
        // with nothing.
        settingsAside = std::exchange(settingsFile, std::nullopt);
        return std::string("pet-settings.json.unreadable");
    }
    // Keeps each name it is told, so a test can check both that the user was told and how often.
    void tellSettingsUnreadable(const std::string& keptAs) override { toldUnreadable.push_back(keptAs); }

    std::optional<std::string> settingsFile;
    std::vector<std::string> notes;
    std::optional<std::string> settingsAside;
    std::vector<std::string> toldUnreadable;

private:
    // Looks the operation up by exact name; a misspelt entry in failing matches nothing and the
    // call simply succeeds. An entry is not used up: the operation goes on failing until the test
    // removes it.
    std::optional<Error> failure(const std::string& operation) const {
        const auto it = failing.find(operation);
        if (it == failing.end()) return std::nullopt;
        return fail(it->second);
    }
};

}  // namespace mossle::testing
