#include "DesktopSnapshot.h"

#include "ChooseDisplay.h"
#include "ClickThroughUpdate.h"
#include "WindowSurfaces.h"

namespace mossle {

Result<DesktopSnapshot> takeDesktopSnapshot(HostServices& services, SharedRuntimeState& shared) {
    if (!services.hasPetWindow()) return fail("桌宠窗口不存在");
    auto cursor = services.cursor();
    if (!cursor) return cursor.takeError();
    auto window = services.petGeometry();
    if (!window) return window.takeError();
    auto scale = services.petScale();
    if (!scale) return scale.takeError();
    auto displays = services.displays();
    if (!displays) return displays.takeError();

    DesktopSnapshot snapshot;
    snapshot.cursor = *cursor;
    snapshot.window = *window;
    snapshot.scale = *scale;
    snapshot.displays = std::move(displays).value();
    const Rect windowRect{static_cast<double>(window->x), static_cast<double>(window->y),
                          static_cast<double>(window->width), static_cast<double>(window->height)};
    snapshot.displayId = chooseDisplay(snapshot.displays, windowRect);

    const Cell cell = cursorCell(*cursor, *window);
    const PetGeometryKey key{snapshot.displayId, *scale, window->width, window->height};
    auto guard = shared.lock();
    if (shared.poisoned()) return fail(kPoisonedLockText);
    if (auto applied = applyClickThrough(services, *guard, cell, key); !applied) return applied.takeError();
    auto left = services.leftButtonDown();
    if (!left) return left.takeError();
    snapshot.left = *left;
    return snapshot;
}

std::vector<WindowSurface> listWindowSurfaces(HostServices& services) {
    auto displays = services.displays();
    auto scales = services.monitorScales();
    const std::vector<RawWindow> windows = services.windowList();
    if (windows.empty()) return {};
    return windowSurfaces(windows, services.ownPid(), displays ? *displays : std::vector<DisplayInfo>{},
                          scales ? *scales : std::vector<double>{}, services.surfaceIdPrefix());
}

}  // namespace mossle
