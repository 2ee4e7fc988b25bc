#pragma once
// A version that was switched back because its trial failed. The user is told once (the update page shows it
// the next time it opens), and the updater does not offer that version, or an older one, again: only a newer
// release is offered.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "InstallTrial.h"
#include "Result.h"

namespace mossle {

struct RolledBackVersion {
    std::string version;   // the version that failed
    std::string previous;  // the version that runs again
    TrialFailure failure = TrialFailure::Crashed;
    std::string detail;    // what was seen ("SIGSEGV"), may be empty
    std::int64_t at = 0;   // seconds since the epoch
    bool told = false;     // the update page has shown it
};

std::string rolledBackVersionText(const RolledBackVersion& note);
Result<RolledBackVersion> parseRolledBackVersion(std::string_view text);

// "crashed", "exited", "hung": how the page names the failure.
std::string_view trialFailureName(TrialFailure failure);

// True when an offer of `offered` is withheld: it is not newer than the version that failed here.
bool isWithheldOffer(std::string_view offered, const std::optional<RolledBackVersion>& rolledBack);

}  // namespace mossle
