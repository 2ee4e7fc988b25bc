#pragma once
// The install record: what an install put under its prefix besides the install root (lib/mossle), so
// that `mossle --uninstall` removes exactly that. The install rules write it as
// <prefix>/lib/mossle/installed-files, one entry a line, paths relative to the prefix:
//
//   file share/applications/com.mossle.desktop-pet.desktop
//   dir share/icons/hicolor/48x48/apps      a folder the install created (removed again once empty)
//
// Lines starting with '#' are comments. The uninstaller deletes what the record names, so a path that
// could leave the prefix (absolute, or with a ".." part) makes the whole record unusable.
#include <string>
#include <string_view>
#include <vector>

#include "Result.h"

namespace mossle {

inline constexpr const char* kInstallRecordName = "installed-files";

struct InstallRecord {
    std::vector<std::string> files;
    std::vector<std::string> createdFolders;  // deepest first: the order in which to remove them
};

Result<InstallRecord> parseInstallRecord(std::string_view text);

// What an install made before the record existed left outside the install root.
InstallRecord recordOfUnrecordedInstall();

}  // namespace mossle
