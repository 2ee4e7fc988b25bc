#pragma once
// Unpacks a verified update package (a tar archive, possibly compressed) with libarchive. Every entry is
// checked before it is written: the package's one top folder must be a real folder named after its version;
// absolute paths, ".." steps, links leaving the folder (alone or through other links) and special files are
// refused, and so is a package that unpacks to more than its limits or than the disk can take.
#include <filesystem>
#include <string_view>

#include "core/Result.h"
#include "core/UnpackBudget.h"

namespace mossle {

// The executable every version folder holds.
inline constexpr const char* kProgramFileName = "mossle";

// Writes the contents of the package's version folder into `destination`, an existing empty folder.
// On failure the folder may hold part of the package; the caller throws it away.
Status extractPackage(const std::filesystem::path& archive, std::string_view version,
                      const std::filesystem::path& destination, const UnpackLimits& limits = {});

}  // namespace mossle
