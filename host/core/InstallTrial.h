#pragma once
// The decisions around switching to a new version. After an update is switched in, a trial record says
// which version is on trial and which one to go back to. The new version is on trial until it has been
// healthy: its pet page ready and its pet shown, and then running for kHealthyRunSeconds. Until then a
// crash, a failed start, a hang (no pet within kReadyLimitSeconds of a start) or the supervisor giving up
// switches back to the previous version, which starts in its place. A normal quit, or an end someone asked
// for, leaves the trial to the next start.
//
// Three processes watch a start, each seeing part of it: the launcher (the candidate's first start, and
// whether its program runs at all), the supervisor (how the application process ended) and the application
// itself (its pet shown, the time since). They all judge with judgeTrial.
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
    std::optional<std::int64_t> launchedAt;   // the launcher's first start of the candidate
    std::optional<std::int64_t> readyAt;      // the candidate's pet was last shown
};

std::string trialRecordText(const TrialRecord& record);
Result<TrialRecord> parseTrialRecord(std::string_view text);

// How long a start of the new version may take until its pet is shown.
inline constexpr std::int64_t kReadyLimitSeconds = 90;
// How long it must then run without a crash to be kept.
inline constexpr std::int64_t kHealthyRunSeconds = 60;
// The exit status of a new version that ends itself because its pet did not show in time.
inline constexpr int kNotShownInTimeExitStatus = 86;

// How one start of the version on trial ended.
struct TrialEnding {
    bool signalled = false;         // ended by a signal (else it exited)
    int status = 0;                 // the exit status, or the signal number
    bool terminationAsked = false;  // someone asked it to end (the signal was passed on to it)
};

enum class TrialFailure { Crashed, Exited, Hung };

struct TrialObservation {
    double startedAt = 0;               // this start (seconds, the same clock as `now`)
    std::optional<double> shownAt;      // its pet shown, during this start
    std::optional<TrialEnding> ending;  // it has ended
    double now = 0;
};

enum class TrialVerdict {
    Pending,      // still on trial
    Healthy,      // kept: the trial is over
    Interrupted,  // ended without a fault before it was healthy: the next start goes on with the trial
    SwitchBack,   // failed: go back to the previous version and start it
};

struct TrialJudgement {
    TrialVerdict verdict = TrialVerdict::Pending;
    std::optional<TrialFailure> failure;  // with SwitchBack
    std::string detail;                   // with SwitchBack: what was seen ("SIGSEGV", "exit status 1")
};

TrialJudgement judgeTrial(const TrialObservation& seen, double readyLimitSeconds = kReadyLimitSeconds);

// What went wrong, in words: "崩溃（SIGSEGV）", "异常退出（退出状态 1）", "没有按时显示".
std::string trialFailureText(TrialFailure failure, std::string_view detail);

enum class LaunchStep {
    RunCurrent,               // nothing on trial, or the candidate is already running or watched
    ForgetTrialAndRunCurrent, // the record does not describe `current` (interrupted switch, or already undone)
    SuperviseTrial,           // first start of the candidate: watch it until its trial is decided
    RollBack,                 // an earlier start of the candidate never showed its pet, and nobody saw it end
};

LaunchStep decideLaunch(const std::optional<TrialRecord>& trial, std::string_view currentVersion,
                        std::int64_t now, std::int64_t limitSeconds = kReadyLimitSeconds);

// Names in the install root that may be deleted: version folders other than `current` and `previous`,
// and leftovers of interrupted downloads and extractions. Anything else is left alone.
std::vector<std::string> namesToPrune(const std::vector<std::string>& names, std::string_view current,
                                      std::string_view previous);

// Prefixes of the install root's temporary entries.
inline constexpr std::string_view kIncomingPrefix = ".incoming-";
inline constexpr std::string_view kDownloadPrefix = ".download-";

}  // namespace mossle
