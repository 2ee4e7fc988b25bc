#pragma once
// Which entries of an update package may be written, and where. A package holds one top folder named
// after its version ("0.2.0/mossle", "0.2.0/share/…"); nothing may land outside that folder, whether by an
// absolute path, a ".." step or a link that points out of it, alone or through other links of the package.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Result.h"

namespace mossle {

// The entry's path inside the version folder ("" for the top folder itself), or why it is refused.
Result<std::string> entryPathInVersion(std::string_view entryPath, std::string_view version);

// The entries of one package, checked in the order they are unpacked. A symbolic link is resolved the way
// the system will resolve it: through the links the package has already made, so `s -> .` followed by
// `up -> s/..` is seen to leave the folder. The top folder must be a real folder, nothing is written through
// a link, and a path that an earlier entry relied on (as a folder, or as a link's way) never becomes a link
// afterwards, so that no later entry changes what an earlier check saw.
class PackageLayout {
public:
    enum class Kind { Folder, File, Symlink, Hardlink };

    explicit PackageLayout(std::string version) : version_(std::move(version)) {}

    const std::string& version() const { return version_; }

    // Checks one entry; answers its path inside the version folder. `linkTarget` is the symbolic link's
    // target, or the hard link's target entry path.
    Result<std::string> admit(std::string_view entryPath, Kind kind, std::string_view linkTarget = {});

private:
    using Components = std::vector<std::string>;
    // Where `target`, read from inside `folder`, leads; fails when it leaves the version folder.
    Result<Components> resolve(Components folder, std::string_view target, const std::string& linkPath);
    Status checkParents(const std::string& inside, const std::string& what);

    std::string version_;
    std::map<std::string, Components> links_;  // link path inside the folder -> where it leads
    std::set<std::string> reliedOn_;
};

}  // namespace mossle
