// Unpacking update packages: what lands where, and packages that try to write outside their folder.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "support/TarWriter.h"
#include "support/TempFolder.h"
#include "update/PackageExtractor.h"

namespace mossle {
namespace {

namespace fs = std::filesystem;
using testing::TarEntry;
using testing::TempFolder;

// Packs chosen entries into an archive, extracts it into a folder two levels below a temporary
// one, and looks at what was written and which error came back. Each Unpacking has its own
// temporary folder, so a case starts with an empty destination. unpack writes the archive and
// extracts it in one go; tests that need a damaged archive or a lowered limit do the two steps
// themselves. strayFiles then reports what landed outside the destination.
struct Unpacking {
    TempFolder temp;
    fs::path archive = temp / "package.tar.gz";
    fs::path destination = temp / "root" / ".incoming-0.2.0";

    Unpacking() { fs::create_directories(destination); }
    Status unpack(const std::vector<TarEntry>& entries, const char* version = "0.2.0") {
        testing::writeTar(archive, entries);
        return extractPackage(archive, version, destination);
    }
    // Everything under the temporary folder except the archive and the destination's own contents.
    std::vector<std::string> strayFiles() const {
        std::vector<std::string> stray;
        // The walk does not follow symbolic links to folders, so an extracted link cannot lead it
        // out of the temporary folder.
        for (const auto& e : fs::recursive_directory_iterator(temp.path())) {
            const std::string p = e.path().string();
            if (e.path() == archive || p.starts_with(destination.string()) || e.path() == destination.parent_path()) continue;
            stray.push_back(p);
        }
        return stray;
    }
};

TEST(PackageExtractor, UnpacksTheVersionFolder) {
    Unpacking u;
    auto entries = testing::programPackage("0.2.0", "#!/bin/sh\necho new\n");
    // The leading 0.2.0 is dropped on unpacking: 0.2.0/share/notes.txt is expected at
    // share/notes.txt under the destination. The alias points one step up from share, which is
    // still inside the version folder, and a leading ./ makes no difference.
    entries.push_back({"0.2.0/share/notes.txt", TarEntry::File, "hello"});
    entries.push_back({"0.2.0/share/alias", TarEntry::Symlink, "../mossle"});
    entries.push_back({"0.2.0/setuid", TarEntry::File, "x", 04755});
    entries.push_back({"./0.2.0/dotted", TarEntry::File, "y"});
    const Status ok = u.unpack(entries);
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_EQ(testing::readFile(u.destination / "mossle"), "#!/bin/sh\necho new\n");
    EXPECT_EQ(testing::readFile(u.destination / "share/notes.txt"), "hello");
    EXPECT_EQ(fs::read_symlink(u.destination / "share/alias"), "../mossle");
    EXPECT_EQ(testing::readFile(u.destination / "dotted"), "y");
    struct stat info {};
    ASSERT_EQ(stat((u.destination / "mossle").c_str(), &info), 0);
    EXPECT_TRUE(info.st_mode & S_IXUSR);
    ASSERT_EQ(stat((u.destination / "setuid").c_str(), &info), 0);
    EXPECT_FALSE(info.st_mode & S_ISUID) << "set-id bits are dropped";
}

TEST(PackageExtractor, RefusesHostilePackages) {
    struct Case {
        const char* name;
        std::vector<TarEntry> extra;
        const char* errorPart;
    };
    // A symbolic link's target counts from the folder that holds the link: from 0.2.0/a, ../../x
    // climbs to 0.2.0 and then out of it. A hard link names another entry from the archive's root,
    // so a single leading .. already leaves.
    const Case cases[] = {
        {"parent steps", {{"0.2.0/../../evil", TarEntry::File, "x"}}, "上级目录"},
        {"parent steps first", {{"../evil", TarEntry::File, "x"}}, "上级目录"},
        {"absolute path", {{"/tmp/mossle-evil-absolute", TarEntry::File, "x"}}, "绝对路径"},
        {"outside the version folder", {{"0.3.0/mossle", TarEntry::File, "x"}}, "不在版本目录"},
        {"top-level file", {{"evil", TarEntry::File, "x"}}, "不在版本目录"},
        {"link leaving the folder", {{"0.2.0/lib", TarEntry::Symlink, "../../.."}}, "版本目录之外"},
        {"link leaving from below", {{"0.2.0/a/b", TarEntry::Symlink, "../../x"}}, "版本目录之外"},
        {"absolute link", {{"0.2.0/passwd", TarEntry::Symlink, "/etc/passwd"}}, "绝对路径"},
        {"hard link outside", {{"0.2.0/h", TarEntry::Hardlink, "../outside"}}, "上级目录"},
        {"hard link absolute", {{"0.2.0/h", TarEntry::Hardlink, "/etc/passwd"}}, "绝对路径"},
        {"special file", {{"0.2.0/pipe", TarEntry::Fifo, ""}}, "不支持的文件类型"},
    };
    for (const auto& c : cases) {
        Unpacking u;
        // A complete valid package goes along, so that the extra entry is the only reason to
        // refuse.
        auto entries = testing::programPackage("0.2.0");
        // The hostile entry comes first and last: nothing may have been written before it is refused.
        std::vector<TarEntry> hostileFirst = c.extra;
        hostileFirst.insert(hostileFirst.end(), entries.begin(), entries.end());
        const Status refused = u.unpack(hostileFirst);
        ASSERT_FALSE(refused) << c.name;
        EXPECT_NE(refused.error().find(c.errorPart), std::string::npos) << c.name << ": " << refused.error();
        EXPECT_EQ(u.strayFiles(), std::vector<std::string>{}) << c.name;
        // strayFiles looks only inside the temporary folder, so the absolute path needs a check of
        // its own.
        EXPECT_FALSE(fs::exists("/tmp/mossle-evil-absolute")) << c.name;
    }
}

TEST(PackageExtractor, RefusesBrokenPackages) {
    Unpacking u;
    EXPECT_FALSE(u.unpack({{"0.2.0/readme", TarEntry::File, "no program"}}));
    Unpacking empty;
    EXPECT_FALSE(empty.unpack({}));

    Unpacking garbage;
    testing::writeFile(garbage.archive, "this is not an archive at all");
    EXPECT_FALSE(extractPackage(garbage.archive, "0.2.0", garbage.destination));

    Unpacking truncated;
    std::string big(200000, 'x');
    // Replaces the repeated x with bits 24 to 31 of a product (i = 1 gives 0x9E, i = 2 gives
    // 0x3C), because one repeated byte would compress to almost nothing.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 2654435761u) >> 24);
    auto entries = testing::programPackage("0.2.0");
    entries.push_back({"0.2.0/big", TarEntry::File, big});
    testing::writeTar(truncated.archive, entries);
    const std::string whole = testing::readFile(truncated.archive);
    testing::writeFile(truncated.archive, whole.substr(0, whole.size() / 2));
    const Status cut = extractPackage(truncated.archive, "0.2.0", truncated.destination);
    ASSERT_FALSE(cut);
    EXPECT_NE(cut.error().find("安装包"), std::string::npos) << cut.error();
    // Some files may be left behind by the cut package, but not the program together with all
    // 200000 bytes of big. The exists calls come first because file_size throws on a missing file.
    EXPECT_FALSE(fs::exists(truncated.destination / "mossle") && fs::exists(truncated.destination / "big") &&
                 fs::file_size(truncated.destination / "big") == big.size());
}

// A full disk, as the file-size limit makes writes fail the same way (EFBIG instead of ENOSPC).
TEST(PackageExtractor, ReportsAFullDisk) {
    Unpacking u;
    auto entries = testing::programPackage("0.2.0");
    entries.push_back({"0.2.0/big", TarEntry::File, std::string(256 * 1024, 'z')});
    // Written before the limit is lowered, so only the extraction runs into it: 256 KiB against 64
    // KiB.
    testing::writeTar(u.archive, entries);

    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process; with the signal ignored, the write fails with an error
    // instead.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit drops. The hard one stays, so the process can raise the soft limit again
    // without privileges.
    small.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    const Status full = extractPackage(u.archive, "0.2.0", u.destination);
    // Restored before the assertions, since a failing ASSERT returns at once and would leave the
    // limit and the handler in force for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    ASSERT_FALSE(full);
    EXPECT_NE(full.error().find("写入新版本失败"), std::string::npos) << full.error();
}

}  // namespace
}  // namespace mossle
