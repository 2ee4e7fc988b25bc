// `mossle --uninstall` through the real launcher: a per-user prefix goes back to what it was before the
// install, however many versions updates left, and the user's data stays unless --purge asks.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "support/TempFolder.h"
#include "update/InstallTree.h"

namespace mossle {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::writeFile;

// Every path under a folder, with a trailing '/' for folders and "-> target" for links.
std::set<std::string> listing(const fs::path& root) {
    std::set<std::string> names;
    // A missing folder gives an empty set, so a prefix that is gone altogether shows up as a
    // difference and not as an exception.
    if (!fs::exists(root)) return names;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string relative = fs::relative(it->path(), root).string();
        // Links are tested first because is_directory() follows them, and a link to a folder would
        // be listed as a folder. The iterator does not enter linked folders by default, so nothing
        // is listed twice.
        if (it->is_symlink()) names.insert(relative + " -> " + fs::read_symlink(it->path()).string());
        else names.insert(relative + (it->is_directory() ? "/" : ""));
    }
    return names;
}

// A per-user prefix that already holds other programs' files, then Mossle installed as the install rules
// do it: the record first, then the files, the launcher and its link.
struct PerUserInstall {
    // Members are initialised in the order they are declared: prefix and home need temp, and tree
    // needs prefix.
    TempFolder temp;
    fs::path prefix = temp / "prefix";
    fs::path home = temp / "home";
    InstallTree tree{prefix / "lib" / "mossle"};
    std::set<std::string> before;

    PerUserInstall() {
        writeFile(prefix / "bin/other-tool", "#!/bin/sh\n");
        writeFile(prefix / "share/applications/other.desktop", "[Desktop Entry]\n");
        // This icon folder is there before the install and is empty. It must survive the uninstall
        // even though Mossle's icon was the only file in it.
        fs::create_directories(prefix / "share/icons/hicolor/48x48/apps");
        writeFile(home / ".local/share/other/keep", "x");
        // Taken before anything of Mossle is written; the tests compare the prefix with this after
        // the uninstall.
        before = listing(prefix);

        // Paths are relative to the prefix. A "dir" line names a folder the install had to create:
        // 512x512 is listed, 48x48 is not because it was there already. Parents stand before their
        // children, while removal has to go the other way, since only an empty folder can be
        // removed. The versions added later by updates are not in the record.
        writeFile(tree.root() / "installed-files",
                  "# what the install put here\n"
                  "file bin/mossle\n"
                  "file share/applications/com.mossle.desktop-pet.desktop\n"
                  "file share/icons/hicolor/48x48/apps/com.mossle.desktop-pet.png\n"
                  "file share/icons/hicolor/512x512/apps/com.mossle.desktop-pet.png\n"
                  "file share/man/man1/mossle.1.gz\n"
                  "dir lib\n"
                  "dir lib/mossle\n"
                  "dir share/icons/hicolor/512x512\n"
                  "dir share/icons/hicolor/512x512/apps\n"
                  "dir share/man\n"
                  "dir share/man/man1\n");
        for (const char* file : {"share/applications/com.mossle.desktop-pet.desktop", "share/icons/hicolor/48x48/apps/com.mossle.desktop-pet.png",
                                 "share/icons/hicolor/512x512/apps/com.mossle.desktop-pet.png", "share/man/man1/mossle.1.gz"})
            writeFile(prefix / file, "x");
        fs::copy_file(MOSSLE_LAUNCHER, tree.launcher());
        // The target is relative to the link's own folder, so from prefix/bin it leads to
        // prefix/lib/mossle/mossle-launcher wherever the temporary folder is.
        fs::create_symlink("../lib/mossle/mossle-launcher", prefix / "bin" / "mossle");
        // Three switches in a row leave 0.1.3 current, 0.1.2 as the previous version and 0.1.1 as
        // an older one, so the uninstall has more than the current version to clear.
        for (const char* version : {"0.1.1", "0.1.2", "0.1.3"}) {
            writeFile(tree.program(version), "#!/bin/sh\n");
            fs::permissions(tree.program(version), fs::perms::owner_all);
            EXPECT_TRUE(tree.switchTo(version, 1000));
        }
        // What an update can leave behind: a download cut off by a quit.
        writeFile(tree.root() / ".download-0.1.4-abc", "partial");
        // The autostart entry and the settings lie in the home folder, outside the prefix and its
        // record. The entry goes with every successful uninstall, the settings only with --purge.
        writeFile(home / ".config/autostart/com.mossle.desktop-pet.desktop", "[Desktop Entry]\n");
        writeFile(home / ".local/share/Mossle/settings", "saved");
    }

    struct Outcome {
        int status;
        std::string output;
    };
    Outcome run(const std::string& arguments) const {
        // Outside the prefix, so the captured output does not show up in the listing that is
        // compared afterwards.
        const fs::path out = temp / "out.txt";
        // The three variables are removed so that HOME alone decides where configuration and data
        // are looked for. If they were set on the machine running the tests, the launcher would
        // work on that user's real folders.
        const std::string command = "env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u MOSSLE_DATA_DIR HOME='" + home.string() + "' '" +
                                    (prefix / "bin" / "mossle").string() + "' " + arguments + " > '" + out.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        // system() returns a wait status, not an exit code. An ending by a signal becomes -1,
        // which matches none of the expected values.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testing::readFile(out)};
    }
};

TEST(Uninstall, PutsThePrefixBackAsItWasBeforeTheInstallAndKeepsTheData) {
    PerUserInstall install;
    // Checks the fixture first: without older versions left behind, the comparison below would
    // prove less.
    ASSERT_EQ(install.tree.previousVersion(), "0.1.2");
    const auto outcome = install.run("--uninstall");
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    // Comparing whole sets finds both kinds of error, something of Mossle left behind and
    // something of another program removed.
    EXPECT_EQ(listing(install.prefix), install.before) << outcome.output;
    EXPECT_FALSE(fs::exists(install.home / ".config/autostart/com.mossle.desktop-pet.desktop"));
    EXPECT_TRUE(fs::exists(install.home / ".local/share/Mossle/settings"));
    // It says what it removed and where the data is still.
    EXPECT_NE(outcome.output.find("已删除 " + (install.prefix / "lib/mossle").string() + "\n"), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("已删除 " + (install.prefix / "bin/mossle").string() + "\n"), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find((install.home / ".local/share/Mossle").string()), std::string::npos) << outcome.output;
}

TEST(Uninstall, PurgeRemovesTheDataTooAndNothingElseOfTheUser) {
    PerUserInstall install;
    // --purge is given alone: it uninstalls the program as well as removing the data.
    const auto outcome = install.run("--purge");
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_EQ(listing(install.prefix), install.before);
    EXPECT_FALSE(fs::exists(install.home / ".local/share/Mossle"));
    EXPECT_TRUE(fs::exists(install.home / ".local/share/other/keep"));
}

TEST(Uninstall, KeepsAFolderTheInstallMadeWhenSomethingElseMovedIn) {
    PerUserInstall install;
    // man1 is recorded as made by the install, but now holds another program's page. Mossle's own
    // page must go, the folder must stay, and the output must name it.
    writeFile(install.prefix / "share/man/man1/other.1", "x");
    const auto outcome = install.run("--uninstall");
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_TRUE(fs::exists(install.prefix / "share/man/man1/other.1"));
    EXPECT_FALSE(fs::exists(install.prefix / "share/man/man1/mossle.1.gz"));
    EXPECT_NE(outcome.output.find("保留了 " + (install.prefix / "share/man/man1").string()), std::string::npos) << outcome.output;
}

TEST(Uninstall, RefusesWhileThePetRunsAndWhenTheRecordCouldLeaveThePrefix) {
    {
        PerUserInstall install;
        // The pet's single-instance lock, held by a live process (this test).
        writeFile(install.home / ".local/share/Mossle/mossle.lock", std::to_string(getpid()) + "\nmossle\nhost\n");
        const auto outcome = install.run("--uninstall");
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.output.find("Mossle 正在运行"), std::string::npos) << outcome.output;
        // The refusal has to come before the first removal, so the installed version is still in
        // place.
        EXPECT_TRUE(fs::exists(install.tree.root() / "current"));
    }
    {
        PerUserInstall install;
        writeFile(install.temp / "outside", "x");
        // Resolved from the prefix, this entry names the file "outside" next to it. It is appended
        // after the valid entries, so the installation stays whole only if the entire record is
        // checked before anything is deleted.
        std::ofstream(install.tree.root() / "installed-files", std::ios::app) << "file ../outside\n";
        const auto outcome = install.run("--uninstall");
        EXPECT_EQ(outcome.status, 1);
        // The message goes on with the number of the bad line; only its beginning is compared.
        EXPECT_NE(outcome.output.find("安装记录第 "), std::string::npos) << outcome.output;
        EXPECT_TRUE(fs::exists(install.temp / "outside"));
        EXPECT_TRUE(fs::exists(install.tree.root() / "current"));
    }
}

TEST(Uninstall, HelpAndVersionRunTheProgramWithoutEndingATrial) {
    PerUserInstall install;
    const fs::path log = install.temp / "ran.txt";
    writeFile(install.tree.program("0.1.3"), "#!/bin/sh\necho \"0.1.3 $*\" >> '" + log.string() + "'\n");
    ASSERT_TRUE(install.tree.trial());  // 0.1.3 is on trial since its switch
    for (const char* option : {"--help", "--version"}) {
        const auto outcome = install.run(option);
        EXPECT_EQ(outcome.status, 0) << option << outcome.output;
    }
    // Exactly one run for each option, with the option handed through unchanged.
    EXPECT_EQ(testing::readFile(log), "0.1.3 --help\n0.1.3 --version\n");
    // The program printed and ended without its start-up mark: that is no failed start.
    EXPECT_EQ(install.tree.currentVersion(), "0.1.3");
    // The trial is still open: these two runs neither confirm 0.1.3 nor send the tree back to
    // 0.1.2.
    EXPECT_TRUE(install.tree.trial());
}

}  // namespace
}  // namespace mossle
