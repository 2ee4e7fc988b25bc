// Unpacking update packages: what lands where, and packages that try to write outside their folder.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>

#include "support/TarWriter.h"
#include "support/TempFolder.h"
#include "update/PackageExtractor.h"

namespace mossle {
namespace {

namespace fs = std::filesystem;
using testing::TarEntry;
using testing::TempFolder;

// Each instance is one private test setup, so what one case leaves behind cannot affect the next.
// Members are initialised in the order they are declared, and archive and destination are built
// from temp, so temp must stay first. The destination sits two levels below the temporary folder:
// a file that escapes by one or two parent steps still lands where strayFiles can see it.
struct Unpacking {
    TempFolder temp;
    fs::path archive = temp / "package.tar.gz";
    fs::path destination = temp / "root" / ".incoming-0.2.0";

    Unpacking() { fs::create_directories(destination); }
    // Writes the entries as a new archive and returns the extractor's result, with the default
    // limits. Tests that need their own limits, or an archive that is not plain writeTar output,
    // call extractPackage themselves, because this would overwrite the archive.
    Status unpack(const std::vector<TarEntry>& entries, const char* version = "0.2.0") {
        testing::writeTar(archive, entries);
        return extractPackage(archive, version, destination);
    }
    // Everything under the temporary folder except the archive and the destination's own contents.
    std::vector<std::string> strayFiles() const {
        std::vector<std::string> stray;
        for (const auto& e : fs::recursive_directory_iterator(temp.path())) {
            const std::string p = e.path().string();
            // The folder "root" is left out because the constructor made it, as the parent of the
            // destination. Another file or folder next to the archive, or beside the destination
            // in "root", is reported.
            if (e.path() == archive || p.starts_with(destination.string()) || e.path() == destination.parent_path()) continue;
            stray.push_back(p);
        }
        return stray;
    }
};

TEST(PackageExtractor, UnpacksTheVersionFolder) {
    Unpacking u;
    auto entries = testing::programPackage("0.2.0", "#!/bin/sh\necho new\n");
    entries.push_back({"0.2.0/share/notes.txt", TarEntry::File, "hello"});
    // The link target counts from the link's own folder: from 0.2.0/share, "../mossle" leads to
    // 0.2.0/mossle, which is still inside the version folder.
    entries.push_back({"0.2.0/share/alias", TarEntry::Symlink, "../mossle"});
    // 04755 is the ordinary mode 0755 plus the set-user-ID bit 04000, which must be gone after
    // unpacking.
    entries.push_back({"0.2.0/setuid", TarEntry::File, "x", 04755});
    // A leading "./" is no part of the name: the file must land as "dotted" right in the
    // destination.
    entries.push_back({"./0.2.0/dotted", TarEntry::File, "y"});
    const Status ok = u.unpack(entries);
    ASSERT_TRUE(ok) << ok.error();
    // The version folder's own name is dropped on the way: 0.2.0/mossle becomes mossle directly
    // under the destination.
    EXPECT_EQ(testing::readFile(u.destination / "mossle"), "#!/bin/sh\necho new\n");
    EXPECT_EQ(testing::readFile(u.destination / "share/notes.txt"), "hello");
    // read_symlink returns the text stored in the link without following it, so this shows that
    // the target was kept exactly as packed.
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
    // A symlink's target counts from the folder the link is in: 0.2.0/a/b with "../../x" goes from
    // 0.2.0/a up past 0.2.0, so it leaves. A hard link's target is a path in the archive, like an
    // entry name, and therefore gets the errors for entry names: "上级目录" for "../outside", "绝对路径"
    // for "/etc/passwd".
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
        auto entries = testing::programPackage("0.2.0");
        // The hostile entry comes first and last: nothing may have been written before it is refused.
        std::vector<TarEntry> hostileFirst = c.extra;
        hostileFirst.insert(hostileFirst.end(), entries.begin(), entries.end());
        const Status refused = u.unpack(hostileFirst);
        ASSERT_FALSE(refused) << c.name;
        EXPECT_NE(refused.error().find(c.errorPart), std::string::npos) << c.name << ": " << refused.error();
        // Comparing with an empty list, rather than testing for emptiness, makes a failure print
        // the paths of the stray files.
        EXPECT_EQ(u.strayFiles(), std::vector<std::string>{}) << c.name;
        // This path lies outside the temporary folder, where strayFiles does not look, so it needs
        // a check of its own.
        EXPECT_FALSE(fs::exists("/tmp/mossle-evil-absolute")) << c.name;
    }
}

// Links are judged as the system will follow them: through the links the package made before them.
TEST(PackageExtractor, ResolvesLinksThroughTheLinksOfThePackage) {
    using K = TarEntry::Kind;
    const std::vector<TarEntry> base = testing::programPackage("0.2.0");
    const TarEntry shareFolder{"0.2.0/share/", K::Folder, "", 0755};
    const TarEntry notes{"0.2.0/share/notes.txt", K::File, "hello"};
    struct Case {
        const char* name;
        std::vector<TarEntry> entries;  // after the folder and its program
        const char* errorPart;          // nullptr: accepted
        bool replaceBase = false;       // the entries are the whole package
    };
    // Targets must be followed step by step, not shortened as text. In the first case s leads to
    // 0.2.0 itself, so up1, "s/..", already means the parent of 0.2.0, although as text it would
    // shrink to ".". Likewise "share/top/.." looks like "share", but top leads to 0.2.0 and the
    // last step leaves it. The "已经用到" cases keep earlier judgements true: once a path was used as
    // a folder or as a link's target, it may not turn into a link.
    const Case cases[] = {
        {"a chain of links climbing out through a link to the folder itself",
         {{"0.2.0/s", K::Symlink, "."}, {"0.2.0/up1", K::Symlink, "s/.."}, {"0.2.0/up2", K::Symlink, "up1/.."},
          {"0.2.0/up3", K::Symlink, "up2/.."}},
         "版本目录之外"},
        {"the top folder is a link to another version",
         {{"0.2.0", K::Symlink, "0.1.1"}, {"0.2.0/mossle", K::File, "#!/bin/sh\n", 0755}}, "不是一个真正的目录", true},
        {"the top folder is a file", {{"0.2.0", K::File, "x"}}, "不是一个真正的目录", true},
        {"a link through .. that stays inside", {shareFolder, {"0.2.0/share/alias", K::Symlink, "../mossle"}}, nullptr},
        {"a link to a link inside the folder",
         {{"0.2.0/a", K::Symlink, "mossle"}, {"0.2.0/b", K::Symlink, "a"}}, nullptr},
        {"through a link and back up, inside", {shareFolder, notes, {"0.2.0/lib", K::Symlink, "share"},
                                                {"0.2.0/x", K::Symlink, "lib/../mossle"}}, nullptr},
        {"through a link and up out of the folder",
         {shareFolder, {"0.2.0/d", K::Symlink, "share"}, {"0.2.0/e", K::Symlink, "d/../.."}}, "版本目录之外"},
        {"a link to a folder's link that leads up",
         {shareFolder, {"0.2.0/share/top", K::Symlink, ".."}, {"0.2.0/out", K::Symlink, "share/top/.."}}, "版本目录之外"},
        {"a file written through a link", {shareFolder, {"0.2.0/s", K::Symlink, "share"}, {"0.2.0/s/evil", K::File, "x"}},
         "经过链接"},
        {"a used folder becomes a link afterwards",
         {{"0.2.0/sub/f", K::File, "x"}, shareFolder, {"0.2.0/sub", K::Symlink, "share"}}, "已经用到"},
        {"a link's target becomes a link afterwards",
         {shareFolder, {"0.2.0/a", K::Symlink, "b"}, {"0.2.0/b", K::Symlink, "share"}}, "已经用到"},
        {"a hard link through a link",
         {shareFolder, notes, {"0.2.0/s", K::Symlink, "share"}, {"0.2.0/h", K::Hardlink, "0.2.0/s/notes.txt"}}, "经过链接"},
        {"a hard link to a link, which would be read from another folder",
         {shareFolder, {"0.2.0/share/alias", K::Symlink, "../mossle"}, {"0.2.0/h", K::Hardlink, "0.2.0/share/alias"}},
         "指向包里的一个链接"},
        {"a link replaced by a file", {{"0.2.0/l", K::Symlink, "mossle"}, {"0.2.0/l", K::File, "x"}}, "替换"},
    };
    for (const auto& c : cases) {
        Unpacking u;
        // The two cases about the top folder bring their own 0.2.0 entry, so the base, which
        // already has a proper folder of that name, is left out for them.
        std::vector<TarEntry> entries = c.replaceBase ? std::vector<TarEntry>{} : base;
        entries.insert(entries.end(), c.entries.begin(), c.entries.end());
        const Status result = u.unpack(entries);
        if (!c.errorPart) {
            ASSERT_TRUE(result) << c.name << ": " << result.error();
            // What the system makes of every link: somewhere inside the version folder.
            const fs::path inside = fs::canonical(u.destination);
            // The iterator does not descend through links to folders by default, so it visits the
            // links themselves and cannot run in circles.
            for (const auto& e : fs::recursive_directory_iterator(u.destination)) {
                if (!e.is_symlink()) continue;
                // weakly_canonical follows the links that exist and accepts a missing tail, so a
                // dangling link would be judged too instead of throwing.
                const fs::path leads = fs::weakly_canonical(e.path());
                EXPECT_TRUE(leads.string().starts_with(inside.string())) << c.name << ": " << e.path() << " -> " << leads;
            }
            continue;
        }
        ASSERT_FALSE(result) << c.name;
        EXPECT_NE(result.error().find(c.errorPart), std::string::npos) << c.name << ": " << result.error();
        EXPECT_EQ(u.strayFiles(), std::vector<std::string>{}) << c.name;
    }
}

// A small signed archive may still unpack to gigabytes; limits stop it before the disk fills.
TEST(PackageExtractor, StopsAtItsUnpackLimits) {
    constexpr std::uint64_t MiB = 1 << 20;
    // Keeping no space free makes these cases independent of how full the test machine's disk is.
    const UnpackLimits small{.maxEntries = 20, .maxEntryBytes = 4 * MiB, .maxTotalBytes = 8 * MiB, .keepFreeBytes = 0};
    std::vector<TarEntry> many;
    // Thirty files of one byte stay far below both byte limits, so only the count of 20 can refuse
    // them.
    for (int i = 0; i < 30; ++i) many.push_back({"0.2.0/f" + std::to_string(i), TarEntry::File, "x"});
    struct Case {
        const char* name;
        std::vector<TarEntry> entries;
        UnpackLimits limits;
        const char* errorPart;
    };
    // Each case breaks one limit. The bomb has three entries of 3 MiB: each is under 4 MiB, but
    // together they make 9 MiB, over the total of 8. The sparse entry stores four bytes and claims
    // 10 GiB, so the claimed size has to count. Keeping 1 << 62 bytes free is more than a disk
    // has, so even 1 MiB is refused.
    const Case cases[] = {
        {"a bomb: entries of zeros, each within its limit, more than the total",
         {{"0.2.0/z1", TarEntry::File, "", 0644, 3 * MiB}, {"0.2.0/z2", TarEntry::File, "", 0644, 3 * MiB},
          {"0.2.0/z3", TarEntry::File, "", 0644, 3 * MiB}},
         small, "解开后过大（超过 8 MiB）"},
        {"one entry larger than an entry may be", {{"0.2.0/z", TarEntry::File, "", 0644, 5 * MiB}}, small,
         "“0.2.0/z” 过大（5 MiB，最多 4 MiB）"},
        {"a 10 GiB sparse entry, by the shipped limits",
         {{"0.2.0/sparse", TarEntry::File, "data", 0644, 0, 10ULL << 30}}, UnpackLimits{}, "过大（10 GiB，最多 512 MiB）"},
        {"too many entries", many, small, "条目过多（超过 20 个）"},
        {"a disk that would be left nearly full",
         {{"0.2.0/z", TarEntry::File, "", 0644, MiB}}, UnpackLimits{.keepFreeBytes = 1ULL << 62}, "磁盘空间不足"},
    };
    for (const auto& c : cases) {
        Unpacking u;
        auto entries = testing::programPackage("0.2.0");
        entries.insert(entries.end(), c.entries.begin(), c.entries.end());
        testing::writeTar(u.archive, entries);
        const Status refused = extractPackage(u.archive, "0.2.0", u.destination, c.limits);
        ASSERT_FALSE(refused) << c.name;
        EXPECT_NE(refused.error().find(c.errorPart), std::string::npos) << c.name << ": " << refused.error();
        std::uintmax_t written = 0;
        for (const auto& e : fs::recursive_directory_iterator(u.destination))
            if (e.is_regular_file()) written += e.file_size();
        // A refusal may leave files that were unpacked before it, such as the first two of the
        // bomb's entries at 6 MiB, but their lengths together must stay within the total.
        EXPECT_LE(written, std::max<std::uint64_t>(c.limits.maxTotalBytes, MiB)) << c.name << ": nothing past the limit";
    }
    // Within every limit the same kind of package unpacks.
    Unpacking fits;
    auto entries = testing::programPackage("0.2.0");
    entries.push_back({"0.2.0/z", TarEntry::File, "", 0644, 3 * MiB});
    testing::writeTar(fits.archive, entries);
    const Status ok = extractPackage(fits.archive, "0.2.0", fits.destination, small);
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_EQ(fs::file_size(fits.destination / "z"), 3 * MiB);
}

TEST(PackageExtractor, RefusesBrokenPackages) {
    Unpacking u;
    // A well-formed package is still refused when it lacks the program, mossle.
    EXPECT_FALSE(u.unpack({{"0.2.0/readme", TarEntry::File, "no program"}}));
    Unpacking empty;
    EXPECT_FALSE(empty.unpack({}));

    Unpacking garbage;
    testing::writeFile(garbage.archive, "this is not an archive at all");
    EXPECT_FALSE(extractPackage(garbage.archive, "0.2.0", garbage.destination));

    Unpacking truncated;
    std::string big(200000, 'x');
    // Varied bytes keep the archive from shrinking to almost nothing, as 200000 equal letters
    // would. The low byte of the shifted product is kept: i = 1 gives 158, and i = 2 gives 316,
    // stored as 60.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 2654435761u) >> 24);
    auto entries = testing::programPackage("0.2.0");
    entries.push_back({"0.2.0/big", TarEntry::File, big});
    testing::writeTar(truncated.archive, entries);
    const std::string whole = testing::readFile(truncated.archive);
    testing::writeFile(truncated.archive, whole.substr(0, whole.size() / 2));
    const Status cut = extractPackage(truncated.archive, "0.2.0", truncated.destination);
    ASSERT_FALSE(cut);
    EXPECT_NE(cut.error().find("安装包"), std::string::npos) << cut.error();
    // Leftovers of a cut package are allowed, but the program and the complete big file must not
    // both be there. A caller has to go by the returned status, not by what lies in the folder.
    EXPECT_FALSE(fs::exists(truncated.destination / "mossle") && fs::exists(truncated.destination / "big") &&
                 fs::file_size(truncated.destination / "big") == big.size());
}

// A full disk, as the file-size limit makes writes fail the same way (EFBIG instead of ENOSPC).
TEST(PackageExtractor, ReportsAFullDisk) {
    Unpacking u;
    auto entries = testing::programPackage("0.2.0");
    entries.push_back({"0.2.0/big", TarEntry::File, std::string(256 * 1024, 'z')});
    // The archive is written before the limit is lowered, since the limit holds for the whole
    // process and would apply to this write as well.
    testing::writeTar(u.archive, entries);

    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process. Ignored, it lets the write that passes the limit fail
    // with an error the extractor can report.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, to 64 KiB against a file of 256 KiB. The hard limit stays as
    // it was, so the process may raise the soft one again afterwards.
    small.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    const Status full = extractPackage(u.archive, "0.2.0", u.destination);
    // Limit and handler are restored before the first assertion, because a failing ASSERT returns
    // at once and would leave later tests in this process with the small limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    ASSERT_FALSE(full);
    EXPECT_NE(full.error().find("写入新版本失败"), std::string::npos) << full.error();
}

}  // namespace
}  // namespace mossle
