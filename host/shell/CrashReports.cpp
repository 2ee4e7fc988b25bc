/*
 * Keeps crash reports as files in one folder. storeCrashReport makes the folder, lists what it
 * holds, lets reportsToRemove choose what must go for the new text's size, then writes and
 * renames; a failure to list or remove does not stop the new report.
 */
#include "CrashReports.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "core/CrashFolder.h"

namespace mossle {

namespace fs = std::filesystem;

std::string crashFolderOf(const std::string& dataDirectory) { return (fs::path(dataDirectory) / "crashes").string(); }

Result<std::string> storeCrashReport(const std::string& folder, std::time_t when, int pid, const std::string& text) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return fail("cannot create " + folder + ": " + error.message());

    std::vector<StoredReport> stored;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        std::error_code sizeError;
        if (!entry.is_regular_file(sizeError)) continue;
        const auto bytes = entry.file_size(sizeError);
        // A file whose size cannot be read still enters the list, counted as 0 bytes.
        stored.push_back({entry.path().filename().string(), sizeError ? 0 : bytes});
    }
    for (const std::string& old : reportsToRemove(stored, text.size())) fs::remove(fs::path(folder) / old, error);

    const fs::path target = fs::path(folder) / crashReportName(when, pid);
    const fs::path partial = target.string() + ".partial";
    {
        // The inner block closes the stream before the rename below.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        // Pushes buffered text out now, so that a full disk shows in the stream's state tested
        // next.
        out.flush();
        if (!out) {
            fs::remove(partial, error);
            return fail("cannot write " + partial.string());
        }
    }
    fs::rename(partial, target, error);
    if (error) return fail("cannot write " + target.string() + ": " + error.message());
    return target.string();
}

}  // namespace mossle
