#pragma once
// Which entries of an update package may be written, and where. A package holds one top folder named
// after its version ("0.2.0/mossle", "0.2.0/share/…"); nothing may land outside that folder, whether by an
// absolute path, a ".." step or a link that points out of it.
#include <string>
#include <string_view>

#include "Result.h"

namespace mossle {

// The entry's path inside the version folder ("" for the top folder itself), or why it is refused.
Result<std::string> entryPathInVersion(std::string_view entryPath, std::string_view version);

// A symbolic link at `linkPath` (inside the version folder) pointing at `target`: only relative targets
// that stay inside the folder are allowed.
Status checkSymlinkTarget(std::string_view linkPath, std::string_view target);

}  // namespace mossle
