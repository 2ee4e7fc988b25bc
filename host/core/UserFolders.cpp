/*
 * Builds paths from the first usable environment variable in a fixed order, without looking at the
 * disk for them. The lookup passed in must report empty values as unset, as processEnvironment
 * does, because front() needs a non-empty string.
 */
#include "UserFolders.h"

#include "DesktopEntry.h"

#include <cstdlib>

namespace mossle {

std::filesystem::path dataDirectory(const EnvironmentLookup& environment) {
    // A relative override is resolved against the current directory, so the result depends on
    // where the process runs.
    if (const auto overridden = environment("MOSSLE_DATA_DIR")) return std::filesystem::absolute(*overridden).lexically_normal();
    if (const auto xdg = environment("XDG_DATA_HOME"); xdg && xdg->front() == '/') return std::filesystem::path(*xdg) / "Mossle";
    const auto home = environment("HOME");
    // Without HOME this gives /.local/share/Mossle.
    return std::filesystem::path(home.value_or("/")) / ".local" / "share" / "Mossle";
}

std::filesystem::path autostartEntryPath(const EnvironmentLookup& environment) {
    std::filesystem::path config;
    if (const auto xdg = environment("XDG_CONFIG_HOME"); xdg && xdg->front() == '/') config = *xdg;
    else config = std::filesystem::path(environment("HOME").value_or("/")) / ".config";
    return config / "autostart" / kDesktopEntryName;
}

std::optional<std::string> processEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

}  // namespace mossle
