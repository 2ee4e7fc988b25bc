// Unpacking an update package with libarchive, on the disk: the input is the package file (a tar archive,
// possibly compressed). Whatever it holds, and whether unpacking succeeds or stops half-way, nothing appears
// beside the destination folder, nothing inside it leads out of it (by a symbolic link or as one more name of
// a file outside), a file outside is neither changed nor linked, and no unpacked file is set-id or
// writable by others.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "FuzzSupport.h"
#include "update/PackageExtractor.h"

using namespace mossle;
namespace fs = std::filesystem;

namespace {

constexpr const char* kSecretText = "outside the destination";

// A folder of this process's own, removed at its end: the package, a file that must stay untouched, and
// the destination.
class Sandbox {
public:
    Sandbox() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = (fs::path(base && *base ? base : "/tmp") / "mossle-unpack-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        folder_ = pattern;
    }
    ~Sandbox() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    const fs::path& folder() const { return folder_; }

private:
    fs::path folder_;
};

const fs::path& sandbox() {
    static const Sandbox box;
    return box.folder();
}

bool isInside(const fs::path& path, const fs::path& folder) {
    const auto relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& box = sandbox();
    const fs::path package = box / "package.tar";
    const fs::path secret = box / "secret";
    const fs::path destination = box / "destination";
    fs::remove_all(destination);
    fs::create_directory(destination);
    std::ofstream(secret, std::ios::binary | std::ios::trunc) << kSecretText;
    std::ofstream(package, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                    static_cast<std::streamsize>(size));

    const UnpackLimits limits{.maxEntries = 64, .maxEntryBytes = 64 << 10, .maxTotalBytes = 256 << 10, .keepFreeBytes = 0};
    (void)extractPackage(package, "0.2.0", destination, limits);

    const std::set<fs::path> expected{package, secret, destination};
    for (const auto& entry : fs::directory_iterator(box))
        FUZZ_EXPECT(expected.contains(entry.path()), "unpacking made " + entry.path().string() + " beside the destination");
    FUZZ_EXPECT(readFile(secret) == kSecretText, "the file beside the destination was changed");
    struct stat secretStat {};
    FUZZ_EXPECT(lstat(secret.c_str(), &secretStat) == 0 && secretStat.st_nlink == 1,
                "the file beside the destination got another name");

    const fs::path realDestination = fs::canonical(destination);
    for (auto it = fs::recursive_directory_iterator(destination); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& path = it->path();
        struct stat status {};
        FUZZ_EXPECT(lstat(path.c_str(), &status) == 0, path.string());
        if (S_ISLNK(status.st_mode)) {
            std::error_code error;
            const fs::path leads = fs::weakly_canonical(path, error);
            FUZZ_EXPECT(error || leads == realDestination || isInside(leads, realDestination),
                        path.string() + " -> " + fs::read_symlink(path).string() + " leads to " + leads.string());
            continue;
        }
        FUZZ_EXPECT((status.st_mode & (S_ISUID | S_ISGID | S_IWOTH)) == 0,
                    path.string() + " has mode " + std::to_string(status.st_mode & 07777));
    }
    return 0;
}
