/*
 * Vets the paths and link targets of package entries as text, without touching the disk. Both
 * checks cut a path into segments first: the entry check refuses every ".." outright, while the
 * link check allows it and counts folder depth instead.
 */
#include "ArchiveEntryRules.h"

#include <vector>

namespace mossle {

namespace {

// Empty and "." segments are dropped, so "0.2.0//a/./b/" yields "0.2.0", "a", "b". A ".." is kept
// for the callers to judge. The views point into the text behind `path`, which must outlive them.
std::vector<std::string_view> segments(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (!part.empty() && part != ".") parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

std::string quoted(std::string_view path) { return "“" + std::string(path) + "”"; }

}  // namespace

Result<std::string> entryPathInVersion(std::string_view entryPath, std::string_view version) {
    if (entryPath.empty()) return fail("安装包含有空路径的条目");
    if (entryPath.find('\0') != std::string_view::npos) return fail("安装包条目路径无效");
    if (entryPath.front() == '/') return fail("安装包含有绝对路径 " + quoted(entryPath));
    const auto parts = segments(entryPath);
    for (auto part : parts)
        if (part == "..") return fail("安装包含有指向上级目录的路径 " + quoted(entryPath));
    if (parts.empty() || parts.front() != version)
        return fail("安装包条目 " + quoted(entryPath) + " 不在版本目录“" + std::string(version) + "”中");
    std::string inside;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (!inside.empty()) inside += '/';
        inside += parts[i];
    }
    return inside;
}

Status checkSymlinkTarget(std::string_view linkPath, std::string_view target) {
    if (target.empty()) return fail("安装包中的链接 " + quoted(linkPath) + " 没有目标");
    if (target.front() == '/') return fail("安装包中的链接 " + quoted(linkPath) + " 指向绝对路径");
    // Resolve from the link's own folder; the depth may never go above the version folder.
    auto where = segments(linkPath);
    // The link's own name is not a folder, so "share/x" starts at depth 1.
    if (!where.empty()) where.pop_back();
    long depth = static_cast<long>(where.size());
    for (auto part : segments(target)) {
        depth += part == ".." ? -1 : 1;
        // Tested after every step, so a target that leaves the folder and comes back is refused
        // too: from depth 1, "../../a" reaches -1.
        if (depth < 0) return fail("安装包中的链接 " + quoted(linkPath) + " 指向版本目录之外");
    }
    return okStatus();
}

}  // namespace mossle
