/*
 * Judges how a version on trial is doing and what a launch should do about it, from the values
 * passed in alone: the caller supplies the clock, and nothing is kept between calls. The trial
 * record travels as one line of JSON between trialRecordText and parseTrialRecord. judgeTrial
 * looks first at the time since the pet was shown, then passes an ending to judgeEnding, then
 * checks the time limit. decideLaunch works from the record instead, where an earlier start has
 * left its times.
 */
#include "InstallTrial.h"

#include <csignal>
#include <cstring>

#include <nlohmann/json.hpp>

#include "SemanticVersion.h"

namespace mossle {

namespace {

// Absent and null both read as none. A value of the wrong type, such as a string, throws, and
// parseTrialRecord turns that into its error.
std::optional<std::int64_t> optionalNumber(const nlohmann::json& json, const char* key) {
    if (!json.contains(key) || json.at(key).is_null()) return std::nullopt;
    return json.at(key).get<std::int64_t>();
}

// SIGKILL is not in the list, so a kill without `terminationAsked` counts as a crash.
bool isRequestToEnd(int signal) { return signal == SIGTERM || signal == SIGINT || signal == SIGHUP; }

std::string signalName(int signal) {
    // The abbreviation comes without its prefix ("SEGV"), and is null for a signal that has none.
    const char* abbreviation = sigabbrev_np(signal);
    return abbreviation ? std::string("SIG") + abbreviation : "signal " + std::to_string(signal);
}

// What fails a trial: a crash (a fault signal, or a kill nobody asked for) and any failing exit. The
// supervisor ends with 128 + the signal that ended the application, so that status reads as the signal.
TrialJudgement judgeEnding(const TrialEnding& ending) {
    const TrialJudgement interrupted{TrialVerdict::Interrupted, std::nullopt, ""};
    // Checked first: once someone asked for the end, even a fault signal or a failing exit is not
    // held against the version.
    if (ending.terminationAsked) return interrupted;
    int signal = ending.signalled ? ending.status : 0;
    if (!ending.signalled) {
        if (ending.status == 0) return interrupted;
        if (ending.status == kNotShownInTimeExitStatus) return {TrialVerdict::SwitchBack, TrialFailure::Hung, ""};
        // 139 reads as signal 11 and counts as a crash; 143 reads as signal 15, a request to end.
        // From 193 up a status stays a plain exit, as signal numbers stop at 64.
        if (ending.status > 128 && ending.status < 128 + 65) signal = ending.status - 128;
    }
    if (signal != 0) {
        if (isRequestToEnd(signal)) return interrupted;
        return {TrialVerdict::SwitchBack, TrialFailure::Crashed, signalName(signal)};
    }
    return {TrialVerdict::SwitchBack, TrialFailure::Exited, "退出状态 " + std::to_string(ending.status)};
}

}  // namespace

std::string trialRecordText(const TrialRecord& record) {
    nlohmann::ordered_json json = {
        {"candidate", record.candidate}, {"previous", record.previous}, {"switchedAt", record.switchedAt}};
    // A time that is not set is left out, and reads back as none.
    if (record.launchedAt) json["launchedAt"] = *record.launchedAt;
    if (record.readyAt) json["readyAt"] = *record.readyAt;
    return json.dump() + "\n";
}

Result<TrialRecord> parseTrialRecord(std::string_view text) {
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return fail("试用记录无效");
    TrialRecord record;
    try {
        record.candidate = json.at("candidate").get<std::string>();
        record.previous = json.at("previous").get<std::string>();
        record.switchedAt = json.at("switchedAt").get<std::int64_t>();
        record.launchedAt = optionalNumber(json, "launchedAt");
        record.readyAt = optionalNumber(json, "readyAt");
    } catch (const nlohmann::json::exception&) {
        return fail("试用记录无效");
    }
    return record;
}

TrialJudgement judgeTrial(const TrialObservation& seen, double readyLimitSeconds) {
    // Comes before the ending: with the pet shown at 100, a crash first judged at 160 no longer
    // fails the version.
    if (seen.shownAt && seen.now - *seen.shownAt >= static_cast<double>(kHealthyRunSeconds))
        return {TrialVerdict::Healthy, std::nullopt, ""};
    if (seen.ending) return judgeEnding(*seen.ending);
    // Applies only until the pet shows: started at 100 with a limit of 90, the version is hung
    // from 190 on.
    if (!seen.shownAt && seen.now - seen.startedAt >= readyLimitSeconds)
        return {TrialVerdict::SwitchBack, TrialFailure::Hung, ""};
    return {TrialVerdict::Pending, std::nullopt, ""};
}

std::string trialFailureText(TrialFailure failure, std::string_view detail) {
    std::string text;
    switch (failure) {
        case TrialFailure::Crashed: text = "崩溃"; break;
        case TrialFailure::Exited: text = "异常退出"; break;
        case TrialFailure::Hung: text = "没有按时显示"; break;
    }
    if (!detail.empty()) text += "（" + std::string(detail) + "）";
    return text;
}

LaunchStep decideLaunch(const std::optional<TrialRecord>& trial, std::string_view currentVersion,
                        std::int64_t now, std::int64_t limitSeconds) {
    if (!trial) return LaunchStep::RunCurrent;
    if (trial->candidate != currentVersion) return LaunchStep::ForgetTrialAndRunCurrent;
    if (!trial->launchedAt) return LaunchStep::SuperviseTrial;
    // First launched at 1000 with a limit of 90, the candidate is rolled back from 1090 on. With
    // no previous version there is nothing to go back to, so it runs again.
    if (!trial->readyAt && now - *trial->launchedAt >= limitSeconds && !trial->previous.empty())
        return LaunchStep::RollBack;
    // Running, or being started, under another watch (the application and its supervisor judge it).
    return LaunchStep::RunCurrent;
}

std::vector<std::string> namesToPrune(const std::vector<std::string>& names, std::string_view current,
                                      std::string_view previous) {
    std::vector<std::string> prune;
    for (const auto& name : names) {
        const bool temporary = name.starts_with(kIncomingPrefix) || name.starts_with(kDownloadPrefix);
        const bool version = parseSemanticVersion(name).has_value();
        // An empty `previous` matches no version name, so only `current` is then kept.
        if (temporary || (version && name != current && name != previous)) prune.push_back(name);
    }
    return prune;
}

}  // namespace mossle
