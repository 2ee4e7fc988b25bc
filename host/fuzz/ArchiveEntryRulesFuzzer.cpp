// The rules for an update package's entries, against a model of the folder they unpack into. One line is
// one entry, checked and then (when admitted) made in the model the way the extractor makes it on disk:
//
//   d <path>                 a folder
//   f <size> <path>          a file of that many bytes (also counted against the unpacking limits)
//   l <path> -> <target>     a symbolic link
//   h <path> -> <entry>      a hard link to an earlier entry of the package
//
// The package's version is "0.2.0" unless the first line is "v <version>". After every admitted entry, every
// path in the model is resolved as the system resolves it (through all links, the last one too): none may
// lead out of the version folder, and nothing is ever written through a link.
#include <charconv>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/ArchiveEntryRules.h"
#include "core/UnpackBudget.h"

using namespace mossle;

namespace {

using Components = std::vector<std::string>;

struct Node {
    PackageLayout::Kind kind;
    std::string linkTarget;  // for a symbolic link
};

std::string joined(const Components& parts, std::size_t count) {
    std::string path;
    for (std::size_t i = 0; i < count; ++i) path += (i ? "/" : "") + parts[i];
    return path;
}

Components components(std::string_view path) {
    Components parts;
    for (const auto part : fuzzing::splitParts(path, "/"))
        if (!part.empty()) parts.emplace_back(part);
    return parts;
}

// The version folder's contents: path inside it ("a/b") -> what is there.
class FolderModel {
public:
    enum class Written { Done, Failed };

    // Makes the entry at `inside` as the extractor would; Failed where the system would refuse it (the
    // extraction then stops).
    Written make(const std::string& inside, PackageLayout::Kind kind, const std::string& linkTarget,
                 const std::string& hardlinkInside) {
        const Components parts = components(inside);
        for (std::size_t count = 1; count < parts.size(); ++count) {
            const std::string parent = joined(parts, count);
            const auto it = nodes_.find(parent);
            FUZZ_EXPECT(it == nodes_.end() || it->second.kind != PackageLayout::Kind::Symlink,
                        "the entry " + inside + " is written through the link " + parent);
            if (it == nodes_.end() || it->second.kind != PackageLayout::Kind::Folder) {
                // A missing folder is made; a file in its way is removed first.
                removeTree(parent);
                nodes_[parent] = {PackageLayout::Kind::Folder, {}};
            }
        }
        if (inside.empty()) return Written::Done;  // the version folder itself
        const auto existing = nodes_.find(inside);
        FUZZ_EXPECT(existing == nodes_.end() || existing->second.kind != PackageLayout::Kind::Symlink,
                    "the entry " + inside + " replaces a link");
        if (kind == PackageLayout::Kind::Folder) {
            if (existing == nodes_.end() || existing->second.kind != PackageLayout::Kind::Folder) {
                removeTree(inside);
                nodes_[inside] = {PackageLayout::Kind::Folder, {}};
            }
            return Written::Done;
        }
        if (existing != nodes_.end() && existing->second.kind == PackageLayout::Kind::Folder && hasChildren(inside))
            return Written::Failed;  // a folder that is not empty is not replaced
        if (kind == PackageLayout::Kind::Hardlink) {
            const Components target = components(hardlinkInside);
            for (std::size_t count = 1; count < target.size(); ++count) {
                const auto it = nodes_.find(joined(target, count));
                FUZZ_EXPECT(it == nodes_.end() || it->second.kind != PackageLayout::Kind::Symlink,
                            "the hard link " + inside + " is made through the link " + joined(target, count));
            }
            const auto to = nodes_.find(hardlinkInside);
            if (to == nodes_.end() || to->second.kind == PackageLayout::Kind::Folder) return Written::Failed;
            FUZZ_EXPECT(to->second.kind != PackageLayout::Kind::Symlink,
                        "the hard link " + inside + " is one more name of the link " + hardlinkInside);
            kind = PackageLayout::Kind::File;
        }
        removeTree(inside);
        nodes_[inside] = {kind, linkTarget};
        return Written::Done;
    }

    // Resolves every path of the folder through all links; fails the run when one leads outside. Nothing is
    // written through a link, so a link is only ever the last part of a path: resolving the links themselves
    // covers every path.
    void checkNothingLeadsOut() const {
        for (const auto& [path, node] : nodes_) {
            if (node.kind != PackageLayout::Kind::Symlink) continue;
            const auto outside = leadsOutside(path);
            FUZZ_EXPECT(!outside, "“" + path + "” leads out of the version folder by the link “" + outside.value_or("") +
                                      "”\n" + describe());
        }
    }

private:
    // Where the system's resolution of `path` leaves the folder: the link it was reading, or none.
    std::optional<std::string> leadsOutside(const std::string& path) const {
        // Where the walk is: the path so far, and where each of its parts starts (to step back over "..").
        std::string at;
        std::vector<std::size_t> starts;
        std::vector<std::string> pending;  // components still to walk, last first
        const Components start = components(path);
        pending.assign(start.rbegin(), start.rend());
        int links = 0;
        std::string lastLink = "(none)";
        auto stepBack = [&] {
            at.resize(starts.back() == 0 ? 0 : starts.back() - 1);
            starts.pop_back();
        };
        while (!pending.empty()) {
            const std::string part = pending.back();
            pending.pop_back();
            if (part == ".") continue;
            if (part == "..") {
                if (starts.empty()) return lastLink;
                stepBack();
                continue;
            }
            starts.push_back(at.empty() ? 0 : at.size() + 1);
            at += (at.empty() ? "" : "/") + part;
            const auto it = nodes_.find(at);
            if (it == nodes_.end()) return std::nullopt;  // does not exist (yet): the walk ends inside
            if (it->second.kind == PackageLayout::Kind::Symlink) {
                if (++links > 40) return std::nullopt;  // the system gives up: ELOOP
                lastLink = at;
                stepBack();
                const std::string& target = it->second.linkTarget;
                if (target.starts_with('/')) return lastLink;
                const Components next = components(target);
                pending.insert(pending.end(), next.rbegin(), next.rend());
            } else if (it->second.kind != PackageLayout::Kind::Folder && !pending.empty()) {
                return std::nullopt;  // ENOTDIR
            }
        }
        return std::nullopt;
    }

    bool hasChildren(const std::string& folder) const {
        const auto first = nodes_.lower_bound(folder + "/");
        return first != nodes_.end() && first->first.starts_with(folder + "/");
    }

    void removeTree(const std::string& path) {
        nodes_.erase(path);
        for (auto it = nodes_.lower_bound(path + "/"); it != nodes_.end() && it->first.starts_with(path + "/");)
            it = nodes_.erase(it);
    }

    std::string describe() const {
        std::string text;
        for (const auto& [path, node] : nodes_) {
            text += "  " + path;
            if (node.kind == PackageLayout::Kind::Symlink) text += " -> " + node.linkTarget;
            if (node.kind == PackageLayout::Kind::Folder) text += "/";
            text += "\n";
        }
        return text;
    }

    std::map<std::string, Node> nodes_;
};

std::uint64_t sizeOf(std::string_view text) {
    std::uint64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto lines = fuzzing::splitParts(fuzzing::inputText(data, size), "\n");
    std::string version = "0.2.0";
    if (lines.front().starts_with("v ")) {
        version = std::string(lines.front().substr(2));
        lines.erase(lines.begin());
    }
    PackageLayout layout(version);
    UnpackBudget budget(UnpackLimits{.maxEntries = 50, .maxEntryBytes = 1000, .maxTotalBytes = 3000, .keepFreeBytes = 100});
    FolderModel folder;

    for (const auto line : lines) {
        if (line.size() < 2 || line[1] != ' ') continue;
        const std::string_view rest = line.substr(2);
        PackageLayout::Kind kind;
        std::string_view path = rest, target;
        std::uint64_t bytes = 0;
        switch (line[0]) {
            case 'd': kind = PackageLayout::Kind::Folder; break;
            case 'f': {
                kind = PackageLayout::Kind::File;
                const auto space = rest.find(' ');
                if (space == std::string_view::npos) continue;
                bytes = sizeOf(rest.substr(0, space));
                path = rest.substr(space + 1);
                break;
            }
            case 'l':
            case 'h': {
                kind = line[0] == 'l' ? PackageLayout::Kind::Symlink : PackageLayout::Kind::Hardlink;
                const auto arrow = rest.find(" -> ");
                if (arrow == std::string_view::npos) continue;
                path = rest.substr(0, arrow);
                target = rest.substr(arrow + 4);
                // The extractor hands link targets on as C strings.
                target = target.substr(0, target.find('\0'));
                break;
            }
            default: continue;
        }
        const auto inside = layout.admit(path, kind, target);
        if (!inside) return 0;  // the extractor stops at the first refused entry
        if (!budget.admit(path, bytes, 2000)) return 0;
        std::string hardlinkInside;
        if (kind == PackageLayout::Kind::Hardlink) {
            const auto to = entryPathInVersion(target, version);
            FUZZ_EXPECT(to.ok(), "an admitted hard link has an unusable target: " + std::string(target));
            hardlinkInside = *to;
        }
        if (folder.make(*inside, kind, std::string(target), hardlinkInside) == FolderModel::Written::Failed) return 0;
        folder.checkNothingLeadsOut();
    }
    return 0;
}
