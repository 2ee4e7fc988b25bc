#pragma once
// The events the host sends to the pages (each to the one window named), with their payloads:
//
// | Event            | Window  | Payload                      | Sent                                               |
// |------------------|---------|------------------------------|----------------------------------------------------|
// | "pet-command"    | "pet"   | the command given to         | by `pet_command`                                   |
// |                  |         | `pet_command`, unchanged     |                                                    |
// | "panel-open"     | "pet"   | true / false                 | when the panel is shown / hidden                   |
// | "panel-page"     | "panel" | "menu" or "updates"          | before the panel is shown                          |
// | "desktop-watch"  | "pet"   | {"pointer", "windows",       | after each `show_pet`: which desktop changes the   |
// |                  |         |  "fullScreen"}: booleans     | host reports from now on (below); the page may     |
// |                  |         |                              | then poll more slowly while nothing happens        |
// | "windows-changed"| "pet"   | the window list, as          | another application's window appeared, vanished,   |
// |                  |         | `window_surfaces` answers it | moved, changed size or stacking. At most one per   |
// |                  |         |                              | `kWindowsChangedIntervalMs`, and one after the     |
// |                  |         |                              | last change                                        |
// | "full-screen"    | "pet"   | true / false                 | a full-screen window became active on the pet's    |
// |                  |         |                              | display (the host has hidden the pet window) / no  |
// |                  |         |                              | longer is (the pet window is back where it was)    |
// | "panel-anchor"   | "panel" | {"x", "y"}: logical pixels  | before "panel-page": where the cursor is inside    |
// |                  |         | from the window's corner, or | the placed window (the menu card's corner goes     |
// |                  |         | null (not placed)            | there)                                             |
// | "compositor-     | "pet"   | true / false                 | a compositing manager started / ended: without one |
// |  running"        |         |                              | the pet window is cut to the shape the page sends  |
// |                  |         |                              | (`set_pet_shape`)                                  |
//
// With "pointer" reported, the host also decides click-through whenever the pointer moves, so the pet page
// no longer needs to poll for that.

namespace mossle {

inline constexpr const char* kDesktopWatchEvent = "desktop-watch";
inline constexpr const char* kWindowsChangedEvent = "windows-changed";
inline constexpr const char* kFullScreenEvent = "full-screen";
inline constexpr const char* kCompositorRunningEvent = "compositor-running";

inline constexpr double kWindowsChangedIntervalMs = 15;

}  // namespace mossle
