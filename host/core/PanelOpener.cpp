#include "PanelOpener.h"

#include <optional>

#include "PanelPlacement.h"

namespace mossle {

Status openPanel(HostServices& services, SharedRuntimeState& shared, const std::string& page, const std::optional<Point>& at) {
    const auto defaultSize = panelDefaultSize(page);
    if (!defaultSize) return fail("页面无效");
    if (auto stored = shared.update([&](RuntimeState& s) { s.panelPage = page; }); !stored) return stored;
    if (!services.hasPanelWindow()) return fail("设置窗口不存在");

    // An unreadable cursor only skips the placement; an unreadable display list is an error.
    auto cursorRead = at ? Result<Point>(*at) : services.cursor();
    auto displays = services.displays();
    if (!displays) return displays.takeError();
    const std::optional<Point> cursor = cursorRead ? std::optional<Point>(*cursorRead) : std::nullopt;

    const PanelPlacement placement = placePanel(*defaultSize, cursor, *displays, panelSideFor(page));
    if (auto r = services.resizePanel(placement.size.width, placement.size.height); !r) return r;
    if (placement.position) {
        if (auto r = services.movePanel(placement.position->first, placement.position->second); !r) return r;
    }
    // The menu card goes where the cursor is in the window (the window itself stays inside the work area).
    const Json anchor = placement.anchor ? Json{{"x", placement.anchor->x}, {"y", placement.anchor->y}} : Json(nullptr);
    if (auto r = services.sendEvent(kPanelLabel, "panel-anchor", anchor); !r) return r;
    if (auto r = services.sendEvent(kPanelLabel, "panel-page", Json(page)); !r) return r;
    if (auto r = services.showPanel(); !r) return r;
    if (auto r = services.focusPanel(); !r) return r;
    return services.sendEvent(kPetLabel, "panel-open", Json(true));
}

Status hidePanel(HostServices& services) {
    // A missing window counts as hidden, and the pet page is still told.
    if (services.hasPanelWindow()) {
        if (auto r = services.hidePanel(); !r) return r;
    }
    return services.sendEvent(kPetLabel, "panel-open", Json(false));
}

void onPanelCloseRequested(HostServices& services) {
    // Unlike hidePanel, this sends the event even when hiding fails.
    if (services.hasPanelWindow()) (void)services.hidePanel();
    (void)services.sendEvent(kPetLabel, "panel-open", Json(false));
}

void onTrayMenuItem(HostServices& services, SharedRuntimeState& shared, const std::string& id) {
    if (id == "settings") {
        (void)openPanel(services, shared, "menu");
    } else if (id == "updates") {
        (void)openPanel(services, shared, "updates");
    } else if (id == "topmost-on" || id == "topmost-off") {
        // The pet page keeps the switch (it saves it and tells the host): it hears the choice as from its menu.
        Json command = Json::object();
        command["type"] = "topmost";
        command["enabled"] = id == "topmost-on";
        (void)services.sendEvent(kPetLabel, "pet-command", command);
    } else if (id == "exit") {
        services.quit();
    }
}

}  // namespace mossle
