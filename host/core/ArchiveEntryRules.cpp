/*
 * Turns an entry's path into one below the version folder, working on lists of components so that
 * different spellings of a path share one key in `links_` and `reliedOn_`. `admit` first settles
 * the entry's own place, then its parent folders, then the target if it is a link. A symbolic link
 * enters `links_` only after its target has been followed to the end. Both containers carry over
 * from call to call, so one `PackageLayout` serves one package.
 */
#include "ArchiveEntryRules.h"

namespace mossle {

namespace {

// Empty and "." components are dropped, but ".." is kept for the caller to judge: "a//./b/" gives
// {a, b}.
std::vector<std::string> segments(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (!part.empty() && part != ".") parts.emplace_back(part);
        start = end + 1;
    }
    return parts;
}

std::string joined(const std::vector<std::string>& parts, std::size_t count) {
    std::string path;
    for (std::size_t i = 0; i < count && i < parts.size(); ++i) {
        if (!path.empty()) path += '/';
        path += parts[i];
    }
    return path;
}

std::string quoted(std::string_view path) { return "“" + std::string(path) + "”"; }

}  // namespace

Result<std::string> entryPathInVersion(std::string_view entryPath, std::string_view version) {
    if (entryPath.empty()) return fail("安装包含有空路径的条目");
    if (entryPath.find('\0') != std::string_view::npos) return fail("安装包条目路径无效");
    if (entryPath.front() == '/') return fail("安装包含有绝对路径 " + quoted(entryPath));
    const auto parts = segments(entryPath);
    for (const auto& part : parts)
        if (part == "..") return fail("安装包含有指向上级目录的路径 " + quoted(entryPath));
    if (parts.empty() || parts.front() != version)
        return fail("安装包条目 " + quoted(entryPath) + " 不在版本目录“" + std::string(version) + "”中");
    // "0.2.0/share/./icons" for version "0.2.0" gives "share/icons", and "0.2.0/" gives "".
    // `parts` has at least one element here, so `size() - 1` cannot wrap around.
    return joined(std::vector<std::string>(parts.begin() + 1, parts.end()), parts.size() - 1);
}

Result<PackageLayout::Components> PackageLayout::resolve(Components at, std::string_view target,
                                                         const std::string& linkPath) {
    // `at` is the position reached so far, and ".." steps up from where a link leads, not from
    // where it lies: if "a/s" leads to {b}, then "s/.." read from {a} ends in {}, not in {a}.
    for (const auto& part : segments(target)) {
        if (part == "..") {
            if (at.empty()) return fail("安装包中的链接 " + quoted(linkPath) + " 指向版本目录之外");
            at.pop_back();
            continue;
        }
        at.push_back(part);
        const std::string path = joined(at, at.size());
        reliedOn_.insert(path);
        // A link to a link: go on from where the earlier one leads (it was checked to stay inside).
        if (const auto link = links_.find(path); link != links_.end()) at = link->second;
    }
    return at;
}

Status PackageLayout::checkParents(const std::string& inside, const std::string& what) {
    const auto parts = segments(inside);
    // Stops short of the last component, which `admit` checks itself: for "a/b/c" this looks at
    // "a" and "a/b".
    for (std::size_t count = 1; count < parts.size(); ++count) {
        const std::string parent = joined(parts, count);
        if (links_.contains(parent)) return fail("安装包中的 " + quoted(what) + " 要经过链接 " + quoted(parent) + " 写入");
        reliedOn_.insert(parent);
    }
    return okStatus();
}

Result<std::string> PackageLayout::admit(std::string_view entryPath, Kind kind, std::string_view linkTarget) {
    auto placed = entryPathInVersion(entryPath, version_);
    if (!placed) return placed;
    const std::string inside = *placed;
    const std::string shown(entryPath);
    if (inside.empty() && kind != Kind::Folder) return fail("安装包的版本目录“" + version_ + "”不是一个真正的目录");
    if (Status parents = checkParents(inside, shown); !parents) return parents.takeError();
    if (links_.contains(inside)) return fail("安装包中的 " + quoted(shown) + " 会替换包里的一个链接");

    if (kind == Kind::Hardlink) {
        auto target = entryPathInVersion(linkTarget, version_);
        if (!target) return target;
        if (target->empty()) return fail("安装包中的硬链接 " + quoted(shown) + " 指向版本目录本身");
        // A hard link to a symbolic link is that link again, read from another folder.
        if (links_.contains(*target)) return fail("安装包中的硬链接 " + quoted(shown) + " 指向包里的一个链接");
        if (Status parents = checkParents(*target, std::string(linkTarget)); !parents) return parents.takeError();
        reliedOn_.insert(*target);
    } else if (kind == Kind::Symlink) {
        if (linkTarget.empty()) return fail("安装包中的链接 " + quoted(shown) + " 没有目标");
        if (linkTarget.front() == '/') return fail("安装包中的链接 " + quoted(shown) + " 指向绝对路径");
        if (reliedOn_.contains(inside))
            return fail("安装包中的链接 " + quoted(shown) + " 会替换包里已经用到的路径");
        // A relative target is read from the folder that holds the link, so the link's own name is
        // taken off: "a/b/l" starts from {a, b}. `inside` is not empty here, as only a folder may
        // have the empty path.
        auto folder = segments(inside);
        folder.pop_back();
        auto leads = resolve(folder, linkTarget, shown);
        if (!leads) return leads.takeError();
        links_[inside] = *leads;
    }
    return inside;
}

}  // namespace mossle
