// The install record the uninstaller follows: what it reads, and records it refuses to follow because a
// path could reach outside the prefix.
#include <gtest/gtest.h>

#include "core/InstallRecord.h"
#include "core/UserFolders.h"

namespace mossle {
namespace {

// Files keep the order in which the record lists them, while folders are reordered. The comment
// line and the empty line are skipped and are no errors.
TEST(InstallRecord, ReadsFilesAndCreatedFoldersDeepestFirst) {
    const auto record = parseInstallRecord(
        "# what the install put here\n"
        "file bin/mossle\n"
        "dir lib\n"
        "file share/applications/com.mossle.desktop-pet.desktop\n"
        "dir share/icons/hicolor/48x48/apps\n"
        "\n"
        "dir share/icons/hicolor/48x48\n"
        "dir lib/mossle\n");
    ASSERT_TRUE(record) << record.error();
    EXPECT_EQ(record->files, (std::vector<std::string>{"bin/mossle", "share/applications/com.mossle.desktop-pet.desktop"}));
    // A folder can be removed only once it is empty, so a child must come before its parent. The
    // paths here have 5, 4, 2 and 1 parts; the record names lib first, so neither its own order
    // nor the plain reverse would pass.
    EXPECT_EQ(record->createdFolders, (std::vector<std::string>{"share/icons/hicolor/48x48/apps", "share/icons/hicolor/48x48",
                                                                 "lib/mossle", "lib"}));
}

TEST(InstallRecord, RefusesPathsThatLeaveThePrefix) {
    using namespace std::string_literals;
    // The elements are std::string and the last three literals carry the s suffix, so that their
    // zero bytes survive. Built from a plain literal, "file ..\0x\n" would end at ".." and no
    // longer test the zero byte.
    const std::string cases[] = {
        "file /etc/passwd\n",
        "file ../outside\n",
        "file share/../../outside\n",
        "dir share/./icons\n",
        "file share//icons\n",
        "file \n",
        "file\n",
        "link bin/mossle\n",
        "file bin/mossle\nfile ..\n",
        // The system reads a path up to its first zero byte: "..\0x" is "..", "\0share" the prefix itself.
        "file ..\0x\n"s,
        "dir share/..\0\n"s,
        "dir \0share/icons\n"s,
    };
    for (const std::string& text : cases) {
        const auto record = parseInstallRecord(text);
        // One bad line refuses the whole record: "file bin/mossle" is fine by itself, but the
        // "file .." after it leaves no result at all.
        EXPECT_FALSE(record) << text;
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // message begins by pointing at a line of the record.
        if (!record) EXPECT_EQ(record.error().rfind("安装记录第 ", 0), 0u) << record.error();
    }
}

TEST(UserFolders, FollowTheXdgBaseDirectories) {
    using Env = std::map<std::string, std::string>;
    struct Case {
        Env env;
        const char* data;
        const char* autostart;
    };
    // MOSSLE_DATA_DIR names the data folder itself: no "Mossle" is appended, ".." is resolved, and
    // the autostart path does not change.
    const Case cases[] = {
        {{{"HOME", "/home/a"}}, "/home/a/.local/share/Mossle", "/home/a/.config/autostart/com.mossle.desktop-pet.desktop"},
        {{{"HOME", "/home/a"}, {"XDG_DATA_HOME", "/d"}, {"XDG_CONFIG_HOME", "/c"}}, "/d/Mossle", "/c/autostart/com.mossle.desktop-pet.desktop"},
        // Relative XDG values are ignored: base folders are absolute paths or nothing.
        {{{"HOME", "/home/a"}, {"XDG_DATA_HOME", "d"}, {"XDG_CONFIG_HOME", "c"}}, "/home/a/.local/share/Mossle",
         "/home/a/.config/autostart/com.mossle.desktop-pet.desktop"},
        {{{"HOME", "/home/a"}, {"MOSSLE_DATA_DIR", "/tmp/pet/../pet-data"}}, "/tmp/pet-data", "/home/a/.config/autostart/com.mossle.desktop-pet.desktop"},
    };
    for (const auto& c : cases) {
        // Reading from the case's map keeps the real environment of the test run out of the
        // result. An unset variable is nullopt, which differs from one set to an empty string.
        const EnvironmentLookup lookup = [&](const char* name) -> std::optional<std::string> {
            const auto found = c.env.find(name);
            if (found == c.env.end()) return std::nullopt;
            return found->second;
        };
        EXPECT_EQ(dataDirectory(lookup), c.data);
        EXPECT_EQ(autostartEntryPath(lookup), c.autostart);
    }
}

}  // namespace
}  // namespace mossle
