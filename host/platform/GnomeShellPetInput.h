#pragma once
// The pet's shell extension on GNOME Shell, asked where the pet's X window takes the pointer (mutter does not
// follow an XWayland window's X input region once it is mapped). The calls wait for the answer without an event
// loop, so they work from any thread, the main thread held up or not.
#include <cstdint>
#include <vector>

#include "core/SilhouetteRegion.h"

namespace mossle {

// Where the extension serves the pet: the shell's own bus name, the extension's object and interface.
inline constexpr const char* kGnomeShellService = "org.gnome.Shell";
inline constexpr const char* kGnomeExtensionPath = "/com/mossle/DesktopPet/Shell";
inline constexpr const char* kGnomeExtensionInterface = "com.mossle.DesktopPet.Shell";

// Whether every pointer event passes through `window` (or none does). False when the extension did not answer.
bool askShellPassesInput(std::uintptr_t window, bool passes);
// The window takes the pointer only over `region` (window pixels; nowhere when it is empty), and the extension
// decides as the pointer moves. False when the extension did not answer.
bool askShellInputRegion(std::uintptr_t window, const std::vector<PixelRect>& region);

}  // namespace mossle
