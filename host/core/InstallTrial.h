#pragma once
// The decisions around switching to a new version. After an update is switched in, a trial record says
// which version is on trial and which one to go back to. The new version ends the trial itself once it
// has started properly (its start-up mark); a version that does not get that far within the time limit
// is switched back by the launcher.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Result.h"

namespace mossle {

struct TrialRecord {
    std::string candidate;                    // the version `current` was switched to
    std::string previous;                     // the version to go back to
    std::int64_t switchedAt = 0;              // seconds since the epoch
    std::optional<std::int64_t> launchedAt;   // first start of the candidate by the launcher
};

std::string trialRecordText(const TrialRecord& record);
Result<TrialRecord> parseTrialRecord(std::string_view text);

// How long a new version may take from its first launch to its start-up mark.
inline constexpr std::int64_t kStartupMarkLimitSeconds = 90;

enum class LaunchStep {
    RunCurrent,               // nothing on trial
    ForgetTrialAndRunCurrent, // the record does not describe `current` (interrupted switch, or already undone)
    SuperviseTrial,           // first start of the candidate: watch it until its mark or its end
    RollBack,                 // the candidate had its chance and left no mark
};

LaunchStep decideLaunch(const std::optional<TrialRecord>& trial, std::string_view currentVersion,
                        std::int64_t now, std::int64_t limitSeconds = kStartupMarkLimitSeconds);

// Names in the install root that may be deleted: version folders other than `current` and `previous`,
// and leftovers of interrupted downloads and extractions. Anything else is left alone.
std::vector<std::string> namesToPrune(const std::vector<std::string>& names, std::string_view current,
                                      std::string_view previous);

// Prefixes of the install root's temporary entries.
inline constexpr std::string_view kIncomingPrefix = ".incoming-";
inline constexpr std::string_view kDownloadPrefix = ".download-";

}  // namespace mossle
