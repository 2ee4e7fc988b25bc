#pragma once
// The menu panel's life: opening it at the cursor (tray menu and `show_panel`), hiding it, and the
// system's close request, which only hides it.
#include <optional>
#include <string>

#include "HostServices.h"
#include "RuntimeState.h"

namespace mossle {

// Opens the panel at the cursor, or at `at` (desktop pixels) when given.
Status openPanel(HostServices& services, SharedRuntimeState& shared, const std::string& page,
                 const std::optional<Point>& at = std::nullopt);
Status hidePanel(HostServices& services);
// A close request from the system: the panel is hidden, never destroyed. Errors are ignored.
void onPanelCloseRequested(HostServices& services);

// The tray menu's items, by id: "settings", "updates", "topmost-on", "topmost-off", "exit". Other ids do nothing.
void onTrayMenuItem(HostServices& services, SharedRuntimeState& shared, const std::string& id);

}  // namespace mossle
