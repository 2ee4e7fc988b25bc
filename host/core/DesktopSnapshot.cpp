/*
 * Gathers what the pet page polls for: the pet's surroundings and the list of other windows. The
 * snapshot reads the placement first, then applies click-through under the state lock, so the page
 * and the mouse setting rest on the same cursor reading.
 */
#include "DesktopSnapshot.h"

#include "ClickThroughUpdate.h"
#include "PetPlacement.h"
#include "WindowSurfaces.h"

namespace mossle {

Result<DesktopSnapshot> takeDesktopSnapshot(HostServices& services, SharedRuntimeState& shared) {
    if (!services.hasPetWindow()) return fail("桌宠窗口不存在");
    auto read = readPetPlacement(services);
    if (!read) return read.takeError();
    PetPlacement placement = std::move(read).value();

    auto guard = shared.lock();
    if (shared.poisoned()) return fail(kPoisonedLockText);
    if (auto applied = applyClickThrough(services, *guard, placement); !applied) return applied.takeError();
    // Comes after click-through was applied, so a failure here loses the snapshot but not the
    // changed mouse setting.
    auto left = services.leftButtonDown();
    if (!left) return left.takeError();

    DesktopSnapshot snapshot;
    snapshot.cursor = placement.cursor;
    snapshot.left = *left;
    snapshot.window = placement.window;
    snapshot.scale = placement.scale;
    snapshot.displayId = placement.displayId;
    // Moved out last, once nothing else needs the placement.
    snapshot.displays = std::move(placement.displays);
    return snapshot;
}

std::vector<WindowSurface> listWindowSurfaces(HostServices& services) {
    auto displays = services.displays();
    auto scales = services.monitorScales();
    const std::vector<RawWindow> windows = services.windowList();
    if (windows.empty()) return {};
    // Failed display or scale readings become empty lists, so this call has no error to report.
    return windowSurfaces(windows, services.ownPid(), displays ? *displays : std::vector<DisplayInfo>{},
                          scales ? *scales : std::vector<double>{}, services.surfaceIdPrefix());
}

}  // namespace mossle
