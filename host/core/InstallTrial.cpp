/*
 * Converts the trial record to and from JSON text, picks the launcher's next step from it, and
 * sorts install root names into keep and prune. It works only on values passed in: the time, the
 * current version and the directory names all come from the caller, who also has to carry out the
 * result.
 */
#include "InstallTrial.h"

#include <nlohmann/json.hpp>

#include "SemanticVersion.h"

namespace mossle {

std::string trialRecordText(const TrialRecord& record) {
    nlohmann::ordered_json json = {
        {"candidate", record.candidate}, {"previous", record.previous}, {"switchedAt", record.switchedAt}};
    // The key is left out until the first launch; when read back, its absence makes decideLaunch
    // choose SuperviseTrial.
    if (record.launchedAt) json["launchedAt"] = *record.launchedAt;
    return json.dump() + "\n";
}

Result<TrialRecord> parseTrialRecord(std::string_view text) {
    // With exceptions off, malformed text gives a discarded value, but at() and get() still throw
    // on a missing key or wrong type.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return fail("试用记录无效");
    TrialRecord record;
    try {
        record.candidate = json.at("candidate").get<std::string>();
        record.previous = json.at("previous").get<std::string>();
        record.switchedAt = json.at("switchedAt").get<std::int64_t>();
        if (json.contains("launchedAt")) record.launchedAt = json.at("launchedAt").get<std::int64_t>();
    } catch (const nlohmann::json::exception&) {
        return fail("试用记录无效");
    }
    return record;
}

LaunchStep decideLaunch(const std::optional<TrialRecord>& trial, std::string_view currentVersion,
                        std::int64_t now, std::int64_t limitSeconds) {
    if (!trial) return LaunchStep::RunCurrent;
    // Checked before any time, so a record about another version can never cause a rollback.
    if (trial->candidate != currentVersion) return LaunchStep::ForgetTrialAndRunCurrent;
    if (!trial->launchedAt) return LaunchStep::SuperviseTrial;
    // With launchedAt 1000 and a limit of 90, 1089 still runs the candidate and 1090 rolls back.
    // With no previous version there is nothing to return to.
    if (now - *trial->launchedAt >= limitSeconds && !trial->previous.empty()) return LaunchStep::RollBack;
    // Still inside its time: it is starting (or another launcher watches it).
    return LaunchStep::RunCurrent;
}

std::vector<std::string> namesToPrune(const std::vector<std::string>& names, std::string_view current,
                                      std::string_view previous) {
    std::vector<std::string> prune;
    for (const auto& name : names) {
        const bool temporary = name.starts_with(kIncomingPrefix) || name.starts_with(kDownloadPrefix);
        const bool version = parseSemanticVersion(name).has_value();
        if (temporary || (version && name != current && name != previous)) prune.push_back(name);
    }
    return prune;
}

}  // namespace mossle
