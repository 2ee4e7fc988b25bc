/*
 * Writes the autostart and applications-menu entries and switches a newly installed version in.
 * Both entries go through writeText, and failures come back as a Status with a message for the
 * user. The paths build on the prefix two folders above the tree's root.
 */
#include "InstallerActions.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "core/DesktopEntry.h"
#include "core/UserFolders.h"

namespace mossle {

namespace fs = std::filesystem;

namespace {

fs::path prefixOf(const InstallTree& tree) { return tree.root().parent_path().parent_path(); }  // <prefix>/lib/mossle

Status writeText(const fs::path& path, const std::string& text) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    if (error) return fail("无法创建目录 " + path.parent_path().string() + "：" + error.message());
    // The temporary file lies in the same folder, so the rename stays on one file system and
    // readers see the old entry or the whole new one.
    const fs::path temporary = path.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << text;
        if (!out.flush()) return fail("无法写入 " + temporary.string());
    }
    fs::rename(temporary, path, error);
    if (error) return fail("无法写入 " + path.string() + "：" + error.message());
    return okStatus();
}

}  // namespace

fs::path launchCommand(const InstallTree& tree) {
    const fs::path bin = prefixOf(tree) / "bin" / "mossle";
    std::error_code error;
    return fs::exists(bin, error) ? bin : tree.launcher();
}

Status setAutostart(const InstallTree& tree, bool on) {
    const fs::path entry = autostartEntryPath(processEnvironment);
    if (!on) {
        std::error_code error;
        // Removing an entry that is already gone sets no error, so switching off twice succeeds.
        fs::remove(entry, error);
        if (error) return fail("无法删除 " + entry.string() + "：" + error.message());
        return okStatus();
    }
    if (!tree.currentVersion()) return fail("Mossle 尚未安装（" + (tree.root() / "current").string() + " 不存在）");
    return writeText(entry, desktopEntryText({launchCommand(tree).string(), true}));
}

Status adoptInstalledVersion(const InstallTree& tree, std::string_view version, const fs::path& prefix) {
    if (Status switched = tree.switchTo(version, std::nullopt); !switched) return switched;
    // The tree decides where the file goes, prefix what it names: with a tree under /tmp/stage/usr
    // and prefix /usr, the file lands in /tmp/stage/usr/share/applications and names
    // /usr/bin/mossle.
    const fs::path entry = prefixOf(tree) / "share" / "applications" / kDesktopEntryName;
    return writeText(entry, desktopEntryText({(prefix / "bin" / "mossle").string(), false}));
}

}  // namespace mossle
