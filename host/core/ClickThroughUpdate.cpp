#include "ClickThroughUpdate.h"

#include "ChooseDisplay.h"

namespace mossle {

Status applyClickThrough(HostServices& services, RuntimeState& state, Cell cell, const PetGeometryKey& key) {
    if (!state.geometry || !(*state.geometry == key)) {
        state.geometry = key;
        state.clickThrough.reset();
    }
    const bool ignore = shouldIgnoreMouse(cell, state.projection, state.dragging);
    if (state.clickThrough == ignore) return okStatus();
    if (auto applied = services.setPetIgnoresMouse(ignore); !applied) return applied;
    state.clickThrough = ignore;
    return okStatus();
}

Status updateClickThroughAtCursor(HostServices& services, SharedRuntimeState& shared) {
    if (!services.hasPetWindow()) return okStatus();
    auto cursor = services.cursor();
    if (!cursor) return cursor.takeError();
    auto window = services.petGeometry();
    if (!window) return window.takeError();
    auto scale = services.petScale();
    if (!scale) return scale.takeError();
    auto displays = services.displays();
    if (!displays) return displays.takeError();
    const Rect windowRect{static_cast<double>(window->x), static_cast<double>(window->y),
                          static_cast<double>(window->width), static_cast<double>(window->height)};
    const PetGeometryKey key{chooseDisplay(*displays, windowRect), *scale, window->width, window->height};
    auto guard = shared.lock();
    if (shared.poisoned()) return fail(kPoisonedLockText);
    return applyClickThrough(services, *guard, cursorCell(*cursor, *window), key);
}

}  // namespace mossle
