/*
 * Writes and reads the record of a version that was switched back, and uses it to decide whether
 * an offered version is withheld. The failure kind travels as a word, so the names written here
 * and the words the parser accepts must stay in step.
 */
#include "RolledBackVersion.h"

#include <nlohmann/json.hpp>

#include "SemanticVersion.h"

namespace mossle {

std::string_view trialFailureName(TrialFailure failure) {
    switch (failure) {
        case TrialFailure::Crashed: return "crashed";
        case TrialFailure::Exited: return "exited";
        case TrialFailure::Hung: return "hung";
    }
    // Reached for a value outside the enumerators; the word is still one that the parser accepts.
    return "crashed";
}

std::string rolledBackVersionText(const RolledBackVersion& note) {
    const nlohmann::ordered_json json = {{"version", note.version}, {"previous", note.previous},
                                         {"failure", trialFailureName(note.failure)}, {"detail", note.detail},
                                         {"at", note.at}, {"told", note.told}};
    return json.dump() + "\n";
}

Result<RolledBackVersion> parseRolledBackVersion(std::string_view text) {
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return fail("退回记录无效");
    RolledBackVersion note;
    // `at` throws on a missing key and `get` on a wrong type, so one handler turns either into the
    // same error. Only "detail" may be absent and then reads as empty; a "detail" that is not a
    // string still throws.
    try {
        note.version = json.at("version").get<std::string>();
        note.previous = json.at("previous").get<std::string>();
        const auto failure = json.at("failure").get<std::string>();
        if (failure == "crashed") note.failure = TrialFailure::Crashed;
        else if (failure == "exited") note.failure = TrialFailure::Exited;
        else if (failure == "hung") note.failure = TrialFailure::Hung;
        else return fail("退回记录无效");
        note.detail = json.value("detail", "");
        note.at = json.at("at").get<std::int64_t>();
        note.told = json.at("told").get<bool>();
    } catch (const nlohmann::json::exception&) {
        return fail("退回记录无效");
    }
    // isWithheldOffer compares by this version, so a note whose version does not parse is refused
    // as a whole.
    if (!parseSemanticVersion(note.version)) return fail("退回记录无效");
    return note;
}

bool isWithheldOffer(std::string_view offered, const std::optional<RolledBackVersion>& rolledBack) {
    if (!rolledBack) return false;
    const auto offer = parseSemanticVersion(offered);
    const auto failed = parseSemanticVersion(rolledBack->version);
    // Equal precedence counts as withheld. After 1.4.0 failed, 1.4.0, 1.4.0-beta and 1.4.0+2 are
    // withheld, while 1.4.1 passes. If either text does not parse the answer is false.
    return offer && failed && comparePrecedence(*offer, *failed) <= 0;
}

}  // namespace mossle
