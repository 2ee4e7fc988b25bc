#pragma once
// The crash folder on disk ("crashes" in the data directory): a new report is written whole under a
// temporary name and renamed into place, after the oldest reports are removed to keep the folder bounded.
#include <ctime>
#include <string>

#include "core/Result.h"

namespace mossle {

std::string crashFolderOf(const std::string& dataDirectory);

// Answers the new report's path, or why it could not be written.
Result<std::string> storeCrashReport(const std::string& folder, std::time_t when, int pid, const std::string& text);

}  // namespace mossle
