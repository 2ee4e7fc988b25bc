#pragma once
// Restarting into the installed `current` version after an update.
//
// How a restart goes, and why it never leaves two pets running:
//  1. The running program starts the launcher (<install root>/mossle-launcher, detached) with
//     "--after-update", then ends the application with status 0. It never starts its own executable.
//  2. The launcher closes every descriptor it inherited beyond the standard three (the old program's
//     sockets and files must not live on in the new one), resolves `current` (now the new version) and
//     starts it, watching a version on trial (see InstallTrial.h).
//  3. The new program waits (up to kRestartLockWaitMs) for the single-instance lock of the data folder,
//     which the old program holds until it has ended. Whoever holds that lock is the only pet: if
//     anything else (for instance a crash supervisor) started a pet in between, the new one finds the
//     lock taken after the wait and leaves quietly, like any second start.
// The old program ends with status 0, which is a normal exit, not a crash, for anything supervising it.
#include <string>

#include "core/Result.h"

namespace mossle {

inline constexpr const char* kAfterUpdateArgument = "--after-update";
inline constexpr int kRestartLockWaitMs = 30000;

// Starts the launcher of the install tree that `executable` belongs to; fails when it is not installed.
Status startThroughCurrent(const std::string& executable);

}  // namespace mossle
