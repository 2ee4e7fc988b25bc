/*
 * Converts the settings copy to and from its file text, one JSON object holding the revision and
 * the settings.
 */
#include "SettingsCopy.h"

#include <algorithm>
#include <cmath>

#include "MessageLimits.h"

namespace mossle {

std::string settingsFileText(const SettingsCopy& copy) { return toJson(copy).dump() + "\n"; }

std::optional<SettingsCopy> settingsFromFileText(const std::string& text) {
    // The 64 spare bytes hold the wrapper around the settings: the two keys, a 16-digit revision,
    // punctuation and the newline take 42.
    if (text.size() > kMaxSettingsBytes + 64 || !checkJsonDepth(text)) return std::nullopt;
    const Json value = Json::parse(text, nullptr, false);
    // A failed parse yields a discarded value, which is not an object, so it ends here too.
    if (!value.is_object() || !value.contains("revision") || !value.contains("settings")) return std::nullopt;
    const Json& revision = value["revision"];
    if (!revision.is_number_unsigned() || !value["settings"].is_object()) return std::nullopt;
    return SettingsCopy{std::min(revision.get<std::uint64_t>(), kMaxSettingsRevision), value["settings"]};
}

Json toJson(const SettingsCopy& copy) {
    Json answer = Json::object();
    answer["revision"] = copy.revision;
    answer["settings"] = copy.settings;
    return answer;
}

}  // namespace mossle
