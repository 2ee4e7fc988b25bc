#pragma once
// The host's durable copy of the pet page's settings. Web storage reaches the disk only tens of seconds
// after a change, so the page also hands each changed record to the host, which writes it at once
// (atomically, see DurableFile). Each record carries the page's revision counter, kept in both copies, so
// that at start the page takes the newer one. The host does not read the record's fields: the page checks
// them whichever copy they come from.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "HostServices.h"

namespace mossle {

inline constexpr std::size_t kMaxSettingsBytes = 16 * 1024;

struct SettingsCopy {
    std::uint64_t revision = 0;
    Json settings;  // an object
};

// The text of the settings file.
std::string settingsFileText(const SettingsCopy& copy);

// Revisions count up from 0 and stay within the whole numbers a page's number keeps exactly; a copy from
// beyond (a hostile or damaged count) is read as the highest, so the page can still save after it.
inline constexpr std::uint64_t kMaxSettingsRevision = 9007199254740991;  // 2^53 - 1

// The copy in a file's text; none for anything that is not a whole copy (a foreign or damaged file).
std::optional<SettingsCopy> settingsFromFileText(const std::string& text);

// {revision, settings} for the page.
Json toJson(const SettingsCopy& copy);

}  // namespace mossle
