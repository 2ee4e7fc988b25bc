#pragma once
// Applying the click-through decision to the pet window: inside every desktop snapshot, and whenever the
// pointer moves (when the platform reports pointer motion), so the window is right between two snapshots.
#include "ClickThrough.h"
#include "HostServices.h"
#include "PetPlacement.h"
#include "RuntimeState.h"

namespace mossle {

// With `state` locked by the caller, for the cursor where `placement` has it: a changed display, scale or size
// forgets the value applied last; the window's property changes only when the decision differs from it.
Status applyClickThrough(HostServices& services, RuntimeState& state, const PetPlacement& placement);

// Reads the cursor and the pet window as a snapshot does and applies the decision for that cursor. Without a
// pet window it does nothing.
Status updateClickThroughAtCursor(HostServices& services, SharedRuntimeState& shared);

}  // namespace mossle
