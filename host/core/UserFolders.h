#pragma once
// The user's folders that Mossle writes to outside its install prefix, found from the environment as the
// XDG base directories say (a relative XDG_* value is ignored).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace mossle {

using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The settings and data: MOSSLE_DATA_DIR when set, else $XDG_DATA_HOME/Mossle, else
// $HOME/.local/share/Mossle. The program finds the same folder through Qt; the launcher through this.
std::filesystem::path dataDirectory(const EnvironmentLookup& environment);

// $XDG_CONFIG_HOME/autostart/com.mossle.desktop-pet.desktop (default $HOME/.config).
std::filesystem::path autostartEntryPath(const EnvironmentLookup& environment);

// The process environment as an EnvironmentLookup (empty values count as unset).
std::optional<std::string> processEnvironment(const char* name);

}  // namespace mossle
