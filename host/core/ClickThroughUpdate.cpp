/*
 * Turns a cursor position into the pet window's mouse setting, remembering the last applied value
 * to skip needless calls.
 */
#include "ClickThroughUpdate.h"

namespace mossle {

Status applyClickThrough(HostServices& services, RuntimeState& state, const PetPlacement& placement) {
    const PetGeometryKey key{placement.displayId, placement.scale, placement.window.width, placement.window.height};
    if (!state.geometry || !(*state.geometry == key)) {
        state.geometry = key;
        // An empty value equals neither true nor false, so the setting is applied again below even
        // if the decision is unchanged.
        state.clickThrough.reset();
    }
    const Cell cell = cursorCell(placement.cursor, placement.window);
    const bool ignore = shouldIgnoreMouse(cell, state.projection, state.dragging);
    if (state.clickThrough == ignore) return okStatus();
    if (auto applied = services.setPetIgnoresMouse(ignore); !applied) return applied;
    // Recorded only after the call succeeded, so a failed change is tried again next time.
    state.clickThrough = ignore;
    return okStatus();
}

Status updateClickThroughAtCursor(HostServices& services, SharedRuntimeState& shared) {
    if (!services.hasPetWindow()) return okStatus();
    auto placement = readPetPlacement(services);
    if (!placement) return placement.takeError();
    auto guard = shared.lock();
    if (shared.poisoned()) return fail(kPoisonedLockText);
    return applyClickThrough(services, *guard, *placement);
}

}  // namespace mossle
