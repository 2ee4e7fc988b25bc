#pragma once
#include "HostServices.h"
#include "RuntimeState.h"
#include "WireJson.h"

namespace mossle {

// Reads the desktop for the pet page and, on the way, applies the click-through decision to the pet
// window (only when it changed, or after the window changed display, scale or size).
Result<DesktopSnapshot> takeDesktopSnapshot(HostServices& services, SharedRuntimeState& shared);

// The other applications' windows the character can stand on. Never fails.
std::vector<WindowSurface> listWindowSurfaces(HostServices& services);

}  // namespace mossle
