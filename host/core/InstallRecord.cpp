/*
 * Turns the text of an install record into lists of files and created folders. The first bad line
 * fails the whole text, so a caller never gets a partial list. Paths are checked part by part
 * before they are kept, and the folders are sorted once all lines are read.
 */
#include "InstallRecord.h"

#include <algorithm>

#include "DesktopEntry.h"

namespace mossle {

namespace {

bool staysInsidePrefix(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    std::size_t start = 0;
    // `<=` lets the loop see the empty part after a final slash, so `a/` is refused like `a//b`.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::size_t depth(const std::string& path) { return static_cast<std::size_t>(std::count(path.begin(), path.end(), '/')); }

}  // namespace

Result<InstallRecord> parseInstallRecord(std::string_view text) {
    InstallRecord record;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // The last line may lack its newline: `end` is then the text's size, and the clamp keeps
        // the removal within the text.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty() || line.front() == '#') continue;
        const std::size_t space = line.find(' ');
        const std::string_view kind = line.substr(0, space);
        // A line without a space gets an empty path, which staysInsidePrefix refuses.
        const std::string_view path = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        if ((kind != "file" && kind != "dir") || !staysInsidePrefix(path))
            return fail("安装记录第 " + std::to_string(lineNumber) + " 行无效：" + std::string(line));
        (kind == "file" ? record.files : record.createdFolders).emplace_back(path);
    }
    // `share/a/b` (two slashes) goes before `share/a` (one), since the inner folder must go before
    // the outer one can be empty.
    std::stable_sort(record.createdFolders.begin(), record.createdFolders.end(),
                     [](const std::string& a, const std::string& b) { return depth(a) > depth(b); });
    return record;
}

InstallRecord recordOfUnrecordedInstall() {
    return {{"bin/mossle", std::string("share/applications/") + kDesktopEntryName,
             std::string("share/icons/hicolor/scalable/apps/") + kIconName + ".svg"},
            {}};
}

}  // namespace mossle
