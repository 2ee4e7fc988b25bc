#pragma once
// The crash folder under the data directory: one text file per crash, named by its time, the last few kept
// and the whole folder bounded in size.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace mossle {

inline constexpr int kCrashReportsKept = 5;
inline constexpr std::uintmax_t kCrashFolderMaxBytes = 5 * 512 * 1024;

struct StoredReport {
    std::string name;
    std::uintmax_t bytes = 0;
};

// "crash-20270103-014012-4321.txt": the time (UTC) first, so that names sort by age.
std::string crashReportName(std::time_t utc, int pid);
bool isCrashReportName(const std::string& name);

// Which stored reports to remove (oldest first) so that, with a new one of `incomingBytes`, at most `keep`
// reports and `maxBytes` remain. Files that are not crash reports are never chosen.
std::vector<std::string> reportsToRemove(std::vector<StoredReport> stored, std::uintmax_t incomingBytes,
                                         int keep = kCrashReportsKept, std::uintmax_t maxBytes = kCrashFolderMaxBytes);

}  // namespace mossle
