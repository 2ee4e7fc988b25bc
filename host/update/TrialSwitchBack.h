#pragma once
// The supervisor's part in a new version's trial (see core/InstallTrial.h): it alone sees how the application
// process ended. When that ending fails the trial of the running version, `current` goes back to the previous
// version, which then starts in the supervisor's place.
#include <filesystem>
#include <string_view>

#include "core/InstallTrial.h"

namespace mossle {

// Called each time the application process has ended, before the supervisor decides anything else.
// `executable` is the supervisor's own program, `version` the running version. Returns when the ending does
// not fail a trial (or the switch is impossible); otherwise the process becomes the previous version's
// program, started with the same arguments.
void switchBackFailedTrial(const std::filesystem::path& executable, std::string_view version, const TrialEnding& ending,
                           char** argv);

}  // namespace mossle
