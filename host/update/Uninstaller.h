#pragma once
// `mossle --uninstall`: removes a per-user install (everything its install record names, the install
// root with every version, and the autostart entry) and, when asked, the user's data. Only std::filesystem
// and POSIX calls: the launcher runs it.
#include <filesystem>
#include <vector>

#include "InstallTree.h"

namespace mossle {

struct UninstallRequest {
    bool purge = false;                       // remove the data folder too
    std::filesystem::path dataDirectory;      // the user's settings and data
    std::filesystem::path autostartEntry;     // the XDG autostart entry, if written
};

struct UninstallReport {
    std::vector<std::filesystem::path> removed;   // in the order they were removed
    std::vector<std::filesystem::path> kept;      // folders left because something else is in them
    bool dataKept = true;
};

// Refuses while a pet runs with this data folder (it could write into what is being removed).
Result<UninstallReport> uninstall(const InstallTree& tree, const UninstallRequest& request);

// Whether a live process holds the pet's single-instance lock in `dataDirectory`.
bool petIsRunning(const std::filesystem::path& dataDirectory);

}  // namespace mossle
