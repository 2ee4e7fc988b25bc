/*
 * Resolves the data folder from three environment values and the working directory. The choice
 * depends on its inputs alone; the overload without parameters gathers them and calls it. Paths
 * are cleaned as text, so symbolic links are not resolved.
 */
#include "DataDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace mossle {

namespace {

// An empty variable counts as unset, so a first character can be read wherever this holds.
bool isSet(const char* value) { return value && *value; }

// No ".", ".." or doubled separators, no trailing separator.
std::string withoutTrailingSlashes(const std::string& path) {
    // Turns "/a/./b/../c//" into "/a/c/"; the loop then takes the last slash but leaves a lone
    // "/".
    std::string clean = std::filesystem::path(path).lexically_normal().string();
    while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
    return clean;
}

}  // namespace

std::string dataDirectory(const DataDirectoryInputs& in) {
    if (isSet(in.overridden)) {
        const std::string value = in.overridden;
        return withoutTrailingSlashes(value.front() == '/' ? value : in.workingDirectory + "/" + value);
    }
    if (isSet(in.xdgDataHome) && in.xdgDataHome[0] == '/') return withoutTrailingSlashes(in.xdgDataHome) + "/Mossle";
    return withoutTrailingSlashes(isSet(in.home) ? in.home : "") + "/.local/share/Mossle";
}

std::string dataDirectory() {
    std::error_code error;
    const auto cwd = std::filesystem::current_path(error);
    return dataDirectory({std::getenv("MOSSLE_DATA_DIR"), std::getenv("XDG_DATA_HOME"), std::getenv("HOME"),
                          error ? std::string() : cwd.string()});
}

}  // namespace mossle
