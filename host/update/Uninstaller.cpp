#include "Uninstaller.h"

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/InstallRecord.h"

namespace mossle {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLockFileName = "mossle.lock";  // the program's single-instance lock (QLockFile)

bool present(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

Result<InstallRecord> readRecord(const InstallTree& tree) {
    std::ifstream in(tree.root() / kInstallRecordName);
    if (!in) return recordOfUnrecordedInstall();
    std::stringstream text;
    text << in.rdbuf();
    return parseInstallRecord(text.str());
}

// The data folder is removed only when it is plainly the pet's: the default one, or one the pet has used
// (it holds the pet's lock file). A MOSSLE_DATA_DIR pointing at a home folder is never emptied.
bool looksLikePetData(const fs::path& folder) {
    std::error_code error;
    const fs::path real = fs::weakly_canonical(folder, error);
    if (error || real == real.root_path()) return false;
    if (const char* home = std::getenv("HOME"); home && fs::weakly_canonical(home, error) == real) return false;
    return real.filename() == "Mossle" || present(real / kLockFileName);
}

}  // namespace

bool petIsRunning(const fs::path& dataDirectory) {
    std::ifstream in(dataDirectory / kLockFileName);
    long pid = 0;
    if (!(in >> pid) || pid <= 0) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

Result<UninstallReport> uninstall(const InstallTree& tree, const UninstallRequest& request) {
    if (!tree.currentVersion()) return fail("这里没有安装 Mossle（" + (tree.root() / "current").string() + " 不存在）");
    if (petIsRunning(request.dataDirectory)) return fail("Mossle 正在运行：请先从托盘菜单退出桌宠，再卸载");
    const auto record = readRecord(tree);
    if (!record) return record.takeError();

    UninstallReport report;
    std::error_code error;
    const fs::path prefix = tree.root().parent_path().parent_path();
    auto removeOne = [&](const fs::path& path) -> Status {
        if (!present(path)) return okStatus();
        fs::remove(path, error);
        if (error) return fail("无法删除 " + path.string() + "：" + error.message());
        report.removed.push_back(path);
        return okStatus();
    };

    for (const auto& file : record->files) {
        if (Status done = removeOne(prefix / file); !done) return done.takeError();
    }
    if (Status done = removeOne(request.autostartEntry); !done) return done.takeError();
    // The whole install root: every version, the links, the launcher (this program: it runs on from memory).
    fs::remove_all(tree.root(), error);
    if (error) return fail("无法删除 " + tree.root().string() + "：" + error.message());
    report.removed.push_back(tree.root());
    // Deepest first: a folder is removed only once it is empty, so its subfolders must go before it.
    std::vector<fs::path> folders(record->createdFolders.begin(), record->createdFolders.end());
    std::stable_sort(folders.begin(), folders.end(), [](const fs::path& a, const fs::path& b) {
        return std::distance(a.begin(), a.end()) > std::distance(b.begin(), b.end());
    });
    for (const auto& folder : folders) {
        const fs::path path = prefix / folder;
        if (!present(path)) continue;
        if (fs::is_empty(path, error) && fs::remove(path, error)) report.removed.push_back(path);
        else report.kept.push_back(path);
    }
    if (request.purge && present(request.dataDirectory) && looksLikePetData(request.dataDirectory)) {
        fs::remove_all(request.dataDirectory, error);
        if (error) return fail("无法删除 " + request.dataDirectory.string() + "：" + error.message());
        report.removed.push_back(request.dataDirectory);
        report.dataKept = false;
    } else if (request.purge && present(request.dataDirectory)) {
        report.kept.push_back(request.dataDirectory);
    }
    return report;
}

}  // namespace mossle
