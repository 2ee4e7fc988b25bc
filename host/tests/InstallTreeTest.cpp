// The installed tree: switching versions atomically, keeping one previous version, going back after a
// failed trial, and the launcher doing that with real processes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "core/InstallTrial.h"
#include "support/TarWriter.h"
#include "support/TempFolder.h"
#include "update/HeldTemporary.h"
#include "update/InstallTree.h"
#include "update/InstallerActions.h"
#include "update/TrialSwitchBack.h"

namespace mossle {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::readFile;
using testing::writeFile;

// <temp>/prefix/lib/mossle with version folders whose "program" is a shell script.
struct Installed {
    // These three members are initialised in the order of declaration, and each uses the one
    // before it: temp gives prefix, prefix gives the root of tree. Reordering them would read a
    // member that is not constructed yet.
    TempFolder temp;
    fs::path prefix = temp / "prefix";
    InstallTree tree{prefix / "lib" / "mossle"};

    // Only puts the program in its version folder. The version becomes current through a later
    // switchTo, so tests call this first.
    void addVersion(const std::string& version, const std::string& script = "exit 0") {
        const fs::path program = tree.program(version);
        writeFile(program, "#!/bin/sh\n" + script + "\n");
        // Replaces the mode with 0744. Without the owner's execute bit the script could not be
        // started as a program.
        fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    }
    // Passing no switch time makes this a plain install without a trial. A failed ASSERT here
    // leaves only this helper; the calling test goes on.
    void install(const std::string& version) {
        addVersion(version);
        ASSERT_TRUE(tree.switchTo(version, std::nullopt));
    }
    // A folder is listed in no fixed order, hence the sort. Links appear under their own names,
    // and names with a leading dot are included and sort before the digits, so a comparison with
    // this list also catches leftover temporaries.
    std::vector<std::string> names() const {
        std::vector<std::string> all;
        for (const auto& e : fs::directory_iterator(tree.root())) all.push_back(e.path().filename().string());
        std::sort(all.begin(), all.end());
        return all;
    }
};

TEST(InstallTree, SwitchKeepsExactlyOnePreviousVersion) {
    Installed i;
    i.install("0.1.0");
    EXPECT_EQ(i.tree.currentVersion(), "0.1.0");
    EXPECT_EQ(i.tree.previousVersion(), std::nullopt);
    EXPECT_FALSE(i.tree.trial()) << "a first install is not on trial";

    i.addVersion("0.1.1");
    // Passing a time puts the new version on trial; the same 1000 comes back as switchedAt below.
    ASSERT_TRUE(i.tree.switchTo("0.1.1", 1000));
    EXPECT_EQ(i.tree.currentVersion(), "0.1.1");
    EXPECT_EQ(i.tree.previousVersion(), "0.1.0");
    ASSERT_TRUE(i.tree.trial());
    EXPECT_EQ(i.tree.trial()->candidate, "0.1.1");
    EXPECT_EQ(i.tree.trial()->previous, "0.1.0");
    EXPECT_EQ(i.tree.trial()->switchedAt, 1000);

    // Leftovers of an interrupted update, and files that are not ours.
    fs::create_directories(i.tree.root() / ".incoming-0.2.0-dead");
    writeFile(i.tree.root() / ".download-0.2.0-dead", "partial");
    writeFile(i.tree.root() / "notes.txt", "kept");
    i.addVersion("0.2.0");
    ASSERT_TRUE(i.tree.switchTo("0.2.0", 2000));
    // The second switch moves 0.1.1 to previous and drops 0.1.0, which was previous until now.
    // Both dot-named leftovers are gone, while notes.txt, which the tree did not create, stays.
    // The trial.json left here belongs to 0.2.0.
    EXPECT_EQ(i.names(), (std::vector<std::string>{"0.1.1", "0.2.0", "current", "notes.txt", "previous", "trial.json"}));
    EXPECT_EQ(fs::read_symlink(i.tree.root() / "current"), "0.2.0") << "relative link, so the tree can move";
    EXPECT_EQ(readFile(i.tree.currentProgram()), "#!/bin/sh\nexit 0\n");
}

TEST(InstallTree, RollBackReturnsToThePreviousVersion) {
    Installed i;
    i.install("0.1.1");
    i.addVersion("0.2.0");
    ASSERT_TRUE(i.tree.switchTo("0.2.0", 1000));
    const TrialJudgement crashed{TrialVerdict::SwitchBack, TrialFailure::Crashed, "SIGSEGV"};
    // Going back makes the previous version current, ends the trial, deletes the failed version's
    // folder and leaves a note in rolled-back.json. The previous link is gone afterwards, so a
    // second call has no target: it fails and leaves the current version as it is.
    ASSERT_TRUE(i.tree.rollBack(crashed, 1005));
    EXPECT_EQ(i.tree.currentVersion(), "0.1.1");
    EXPECT_FALSE(i.tree.trial());
    EXPECT_EQ(i.names(), (std::vector<std::string>{"0.1.1", "current", "rolled-back.json"})) << "the failed version is gone";
    EXPECT_FALSE(i.tree.rollBack(crashed, 1006)) << "nothing left to go back to";
    EXPECT_EQ(i.tree.currentVersion(), "0.1.1");
}

TEST(InstallTree, OnlyTheCandidatesMarkEndsItsTrial) {
    Installed i;
    i.install("0.1.1");
    i.addVersion("0.2.0");
    ASSERT_TRUE(i.tree.switchTo("0.2.0", 1000));
    // The mark carries the version that sends it. One from 0.1.1, perhaps still running after the
    // switch, says nothing about 0.2.0 and must not end its trial.
    i.tree.confirmHealthy("0.1.1");
    EXPECT_TRUE(i.tree.trial());
    i.tree.confirmHealthy("0.2.0");
    EXPECT_FALSE(i.tree.trial());
    EXPECT_EQ(i.tree.previousVersion(), "0.1.1") << "the previous version is still kept";
}

TEST(InstallTree, TheApplicationMarksItsTrialAndIsToldOfASwitchBackOnce) {
    Installed i;
    i.install("0.1.1");
    i.addVersion("0.2.0");
    ASSERT_TRUE(i.tree.switchTo("0.2.0", 1000));
    i.tree.markShown("0.1.1", 1003);
    EXPECT_EQ(i.tree.trial()->readyAt, std::nullopt) << "only the candidate marks its trial";
    i.tree.markShown("0.2.0", 1003);
    EXPECT_EQ(i.tree.trial()->readyAt, 1003);
    // A readyAt kept from an earlier start would make a later hang look like a version that had
    // shown its pet, and decideLaunch would then keep running it.
    i.tree.markStarting("0.2.0");
    EXPECT_EQ(i.tree.trial()->readyAt, std::nullopt) << "a new start has not shown its pet yet";

    EXPECT_EQ(i.tree.rolledBack(), std::nullopt);
    ASSERT_TRUE(i.tree.rollBack({TrialVerdict::SwitchBack, TrialFailure::Hung, ""}, 1100));
    const auto note = i.tree.rolledBack();
    ASSERT_TRUE(note);
    EXPECT_EQ(note->version, "0.2.0");
    EXPECT_EQ(note->previous, "0.1.1");
    EXPECT_EQ(note->failure, TrialFailure::Hung);
    EXPECT_EQ(note->at, 1100);
    // Taking the note marks it as told but does not delete it: the second call finds nothing to
    // tell, while rolledBack() still returns the version to withhold.
    ASSERT_TRUE(i.tree.takeUntoldRollBack());
    EXPECT_EQ(i.tree.takeUntoldRollBack(), std::nullopt) << "told once";
    EXPECT_TRUE(i.tree.rolledBack()) << "still known, so that 0.2.0 is not offered again";
}

TEST(InstallTree, LeftoversAreRemovedUnlessAProcessHoldsThem) {
    Installed i;
    i.install("0.1.1");
    writeFile(i.tree.root() / ".download-0.2.0-1", "left by a quit");
    fs::create_directories(i.tree.root() / ".incoming-0.2.0-dead");
    // The name alone cannot tell a leftover from work in progress: .download-0.2.0-1 and
    // .download-0.2.0-2 differ only in being held. The holder stays in a local variable so that it
    // outlives the clean-up below.
    auto downloading = HeldTemporary::createFile(i.tree.root() / ".download-0.2.0-2");
    ASSERT_TRUE(downloading) << downloading.error();
    // Unlike createFile, which makes the file it holds, hold takes something that exists already,
    // so the folder is created first.
    fs::create_directories(i.tree.root() / ".incoming-0.2.0-busy");
    auto unpacking = HeldTemporary::hold(i.tree.root() / ".incoming-0.2.0-busy");
    ASSERT_TRUE(unpacking) << unpacking.error();

    i.tree.removeAbandonedTemporaries();
    EXPECT_EQ(i.names(), (std::vector<std::string>{".download-0.2.0-2", ".incoming-0.2.0-busy", "0.1.1", "current"}));
}

TEST(InstallTree, ARefusedPackageLeavesNothingBehind) {
    Installed i;
    i.install("0.1.1");
    const fs::path archive = i.temp / "bomb.tar.gz";
    auto entries = testing::programPackage("0.2.0");
    // The entry unpacks to 3 MiB (3 << 20) of zeros, which compress to very little. The limit of 2
    // MiB (2 << 20) therefore has to count unpacked bytes, not the size of the archive.
    entries.push_back({"0.2.0/zeros", testing::TarEntry::File, "", 0644, 3 << 20});
    testing::writeTar(archive, entries);
    const Status refused = i.tree.unpackVersion(archive, "0.2.0", UnpackLimits{.maxTotalBytes = 2 << 20});
    ASSERT_FALSE(refused);
    // The message is checked so that a refusal for some other reason, such as a malformed archive,
    // does not pass as the size limit.
    EXPECT_NE(refused.error().find("解开后过大"), std::string::npos) << refused.error();
    EXPECT_EQ(i.names(), (std::vector<std::string>{"0.1.1", "current"}));

    // The same archive unpacks under the default limits, so size was the sole reason for the
    // refusal. Unpacking adds the version folder but does not switch: no previous link and no
    // trial.json appear.
    const Status unpacked = i.tree.unpackVersion(archive, "0.2.0");
    ASSERT_TRUE(unpacked) << unpacked.error();
    EXPECT_EQ(i.names(), (std::vector<std::string>{"0.1.1", "0.2.0", "current"}));
}

TEST(InstallTree, IncomingFolderIsAdoptedOnlyBesideTheRunningVersion) {
    Installed i;
    i.install("0.1.1");
    auto incoming = i.tree.makeIncomingFolder("0.2.0");
    ASSERT_TRUE(incoming);
    writeFile(*incoming / "mossle", "new");
    fs::create_directories(i.tree.versionFolder("0.2.0") / "stale");  // an earlier failed attempt
    // Adopting replaces an existing version folder as a whole. If the two were merged, "stale"
    // would survive inside the new version.
    ASSERT_TRUE(i.tree.adoptIncoming(*incoming, "0.2.0"));
    EXPECT_EQ(readFile(i.tree.program("0.2.0")), "new");
    EXPECT_FALSE(fs::exists(i.tree.versionFolder("0.2.0") / "stale"));

    // An incoming folder may be made even for the running version; the refusal comes at adoption,
    // and the running program keeps its content.
    auto again = i.tree.makeIncomingFolder("0.1.1");
    ASSERT_TRUE(again);
    EXPECT_FALSE(i.tree.adoptIncoming(*again, "0.1.1")) << "the running version is never overwritten";
    EXPECT_EQ(readFile(i.tree.program("0.1.1")), "#!/bin/sh\nexit 0\n");
}

TEST(InstallTree, FindsTheTreeOfAnInstalledProgramOnly) {
    Installed i;
    i.install("0.1.1");
    auto found = InstallTree::ofProgram(i.tree.program("0.1.1"));
    ASSERT_TRUE(found);
    // The found root has its links resolved, so the expected path is made canonical too; the
    // temporary folder may itself be reached through a link.
    EXPECT_EQ(found->root(), fs::canonical(i.tree.root()));
    EXPECT_TRUE(InstallTree::ofProgram(i.tree.currentProgram())) << "also through the link";
    // This program has the right file name but lies outside any version folder, as one run from a
    // build folder would, so no tree is found.
    writeFile(i.temp / "build" / "mossle", "");
    EXPECT_FALSE(InstallTree::ofProgram(i.temp / "build" / "mossle"));
}

TEST(InstallTrial, LaunchDecisions) {
    // Three stages of one trial: switched but never launched, launched at 2000, and shown at 2010.
    const TrialRecord fresh{"0.2.0", "0.1.1", 1000, std::nullopt};
    TrialRecord launched = fresh;
    launched.launchedAt = 2000;
    TrialRecord shown = launched;
    shown.readyAt = 2010;
    struct Case {
        const char* name;
        std::optional<TrialRecord> trial;
        const char* current;
        std::int64_t now;
        LaunchStep step;
    };
    // The time limit counts from launchedAt, not from the switch: one second before 2000 +
    // kReadyLimitSeconds the candidate still runs, at exactly that second it is rolled back. Once
    // readyAt is set the limit no longer applies, so a start at 9000 still runs it. A record whose
    // candidate is not the current version describes a switch that did not take place, and is
    // dropped.
    const Case cases[] = {
        {"no trial", std::nullopt, "0.2.0", 5000, LaunchStep::RunCurrent},
        {"first start of the candidate", fresh, "0.2.0", 1001, LaunchStep::SuperviseTrial},
        {"switch never happened", fresh, "0.1.1", 1001, LaunchStep::ForgetTrialAndRunCurrent},
        {"candidate still within its time", launched, "0.2.0", 2000 + kReadyLimitSeconds - 1, LaunchStep::RunCurrent},
        {"candidate out of time, its pet never shown", launched, "0.2.0", 2000 + kReadyLimitSeconds, LaunchStep::RollBack},
        {"candidate shown, then ended unseen (the machine went down)", shown, "0.2.0", 9000, LaunchStep::RunCurrent},
    };
    for (const auto& c : cases) EXPECT_EQ(decideLaunch(c.trial, c.current, c.now), c.step) << c.name;

    auto text = trialRecordText(launched);
    auto back = parseTrialRecord(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->launchedAt, 2000);
    // Here the candidate is a number and the other fields are absent. Like text that is no JSON at
    // all, this gives an empty result.
    EXPECT_FALSE(parseTrialRecord("{\"candidate\":1}"));
    EXPECT_FALSE(parseTrialRecord("garbage"));
}

// The launcher, copied into a temporary tree, starting shell scripts as the program versions.
struct LauncherRun : Installed {
    fs::path log = temp / "ran.txt";
    fs::path launcher;

    LauncherRun() {
        // The tree's root has to exist before the launcher can be copied into it; no version has
        // been added at this point.
        fs::create_directories(tree.root());
        launcher = tree.launcher();
        fs::copy_file(MOSSLE_LAUNCHER, launcher);
        fs::create_directories(prefix / "bin");
        // A relative link target is resolved from the folder of the link, here prefix/bin, so it
        // leads to prefix/lib/mossle/mossle-launcher, where the launcher was just copied.
        fs::create_symlink("../lib/mossle/mossle-launcher", prefix / "bin" / "mossle");
    }
    // The script expands $* when it runs, so the log shows the arguments that reached it. Without
    // arguments the space before $* remains, which is why tests expect "0.1.1 \n". Appending with
    // >> keeps the order in which versions ran.
    std::string logLine(const std::string& version) const { return "echo \"" + version + " $*\" >> '" + log.string() + "'"; }
    // Assignments in front of the command apply to that command alone. std::system returns a wait
    // status, not an exit code, so it is decoded here; a shell that did not exit normally gives
    // -1.
    int run(const std::string& arguments, const std::string& environment = "") const {
        const int status = std::system((environment + " '" + (prefix / "bin" / "mossle").string() + "' " + arguments).c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The script runs after the launcher may already have returned; wait for what it writes.
    std::string waitForLog(const std::string& expected) const {
        // The wait ends as soon as the text appears. After 20 seconds it returns what was logged
        // so far, so the caller's comparison fails and prints it instead of hanging.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::string text;
        while (std::chrono::steady_clock::now() < deadline) {
            text = readFile(log);
            if (text.find(expected) != std::string::npos) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return text;
    }
};

TEST(Launcher, StartsTheCurrentVersionWithTheArguments) {
    LauncherRun l;
    l.addVersion("0.1.1", l.logLine("0.1.1"));
    ASSERT_TRUE(l.tree.switchTo("0.1.1", std::nullopt));
    EXPECT_EQ(l.run("--after-update"), 0);
    EXPECT_EQ(l.waitForLog("0.1.1"), "0.1.1 --after-update\n");
}

TEST(Launcher, SwitchesBackANewVersionThatEndsWithoutItsMark) {
    LauncherRun l;
    l.addVersion("0.1.1", l.logLine("0.1.1"));
    ASSERT_TRUE(l.tree.switchTo("0.1.1", std::nullopt));
    // The candidate logs its start and then fails with status 3, leaving trial.json in place.
    l.addVersion("0.2.0", l.logLine("0.2.0") + "\nexit 3");
    ASSERT_TRUE(l.tree.switchTo("0.2.0", 1000));

    l.run("--after-update");
    // Waiting for 0.1.1, which runs last, means both lines are there. They show that the candidate
    // was really tried first and that the previous version gets the same arguments.
    EXPECT_EQ(l.waitForLog("0.1.1"), "0.2.0 --after-update\n0.1.1 --after-update\n");
    EXPECT_EQ(l.tree.currentVersion(), "0.1.1");
    EXPECT_FALSE(fs::exists(l.tree.versionFolder("0.2.0")));
    EXPECT_FALSE(l.tree.trial());
}

TEST(Launcher, KeepsANewVersionThatLeavesItsMark) {
    LauncherRun l;
    l.addVersion("0.1.1", l.logLine("0.1.1"));
    ASSERT_TRUE(l.tree.switchTo("0.1.1", std::nullopt));
    // Deleting trial.json stands for the application's own confirmation, after which no trial is
    // left. The script does this before it logs, so the trial is over once the log line can be
    // read.
    const std::string mark = "rm -f '" + (l.tree.root() / "trial.json").string() + "'";
    l.addVersion("0.2.0", mark + "\n" + l.logLine("0.2.0"));
    ASSERT_TRUE(l.tree.switchTo("0.2.0", 1000));

    EXPECT_EQ(l.run(""), 0);
    EXPECT_EQ(l.waitForLog("0.2.0"), "0.2.0 \n");
    EXPECT_EQ(l.tree.currentVersion(), "0.2.0");
    EXPECT_EQ(l.tree.previousVersion(), "0.1.1");
}

TEST(Launcher, SwitchesBackAtTheNextStartWhenTheTimeRanOut) {
    LauncherRun l;
    l.addVersion("0.1.1", l.logLine("0.1.1"));
    ASSERT_TRUE(l.tree.switchTo("0.1.1", std::nullopt));
    l.addVersion("0.2.0", l.logLine("0.2.0"));
    ASSERT_TRUE(l.tree.switchTo("0.2.0", 1000));
    // The launcher compares launchedAt with the real clock, so 1000 is far beyond the limit and no
    // test has to wait for it to pass.
    TrialRecord hung = *l.tree.trial();
    hung.launchedAt = 1000;  // launched long ago, never marked
    ASSERT_TRUE(l.tree.writeTrial(hung));

    l.run("");
    // The log holds 0.1.1 alone: the candidate is rolled back without being started again.
    EXPECT_EQ(l.waitForLog("0.1.1"), "0.1.1 \n");
    EXPECT_EQ(l.tree.currentVersion(), "0.1.1");
}

TEST(Launcher, LeavesTheTrialToTheNextStartAfterANormalQuit) {
    LauncherRun l;
    l.addVersion("0.1.1", l.logLine("0.1.1"));
    ASSERT_TRUE(l.tree.switchTo("0.1.1", std::nullopt));
    l.addVersion("0.2.0", l.logLine("0.2.0") + "\nexit 0");
    ASSERT_TRUE(l.tree.switchTo("0.2.0", 1000));

    EXPECT_EQ(l.run(""), 0);
    EXPECT_EQ(l.waitForLog("0.2.0"), "0.2.0 \n");
    EXPECT_EQ(l.tree.currentVersion(), "0.2.0") << "a quit is no failure";
    ASSERT_TRUE(l.tree.trial());
    // If launchedAt stayed set, a start after the time limit would take the quit for a hang and
    // roll back. Cleared, the record is like a fresh one and decideLaunch chooses supervision
    // again.
    EXPECT_EQ(l.tree.trial()->launchedAt, std::nullopt) << "the next start is watched again";
}

TEST(Launcher, RemovesALeftoverDownloadAtTheNextStart) {
    LauncherRun l;
    l.addVersion("0.1.1", l.logLine("0.1.1"));
    ASSERT_TRUE(l.tree.switchTo("0.1.1", std::nullopt));
    writeFile(l.tree.root() / ".download-0.2.0-1700000000000", "a download cut short by a quit");
    EXPECT_EQ(l.run(""), 0);
    EXPECT_EQ(l.waitForLog("0.1.1"), "0.1.1 \n");
    // Nothing waits for the removal, so it must be done by the time the launcher has returned and
    // 0.1.1 has logged its start.
    EXPECT_FALSE(fs::exists(l.tree.root() / ".download-0.2.0-1700000000000"));
}

// The supervisor's hook, in a child process: a failing ending of the version on trial switches back and the
// process becomes the previous version (here a script that logs its arguments).
TEST(TrialSwitchBack, StartsThePreviousVersionOnlyAfterAFailure) {
    struct Case {
        const char* name;
        TrialEnding ending;
        bool switchesBack;
        // The cases that do not switch back leave this default alone; the loop moves on before it
        // reads the value.
        TrialFailure failure = TrialFailure::Crashed;
    };
    // An ending is whether a signal ended the process, then the signal number or exit status, then
    // whether the end was asked for.
    const Case cases[] = {
        {"a crash", {true, SIGSEGV, false}, true, TrialFailure::Crashed},
        {"a failed start", {false, 1, false}, true, TrialFailure::Exited},
        {"no pet in time", {false, kNotShownInTimeExitStatus, false}, true, TrialFailure::Hung},
        {"a normal quit", {false, 0, false}, false},
        {"a termination asked for", {true, SIGTERM, true}, false},
    };
    for (const auto& c : cases) {
        // Each case needs its own tree, because a switch back deletes 0.2.0 and changes the
        // current version.
        LauncherRun l;
        l.addVersion("0.1.1", l.logLine("0.1.1"));
        ASSERT_TRUE(l.tree.switchTo("0.1.1", std::nullopt));
        l.addVersion("0.2.0");
        ASSERT_TRUE(l.tree.switchTo("0.2.0", 1000));
        const pid_t child = fork();
        if (child == 0) {
            char name[] = "mossle", flag[] = "--after-update";
            char* argv[] = {name, flag, nullptr};
            // On a switch back this call does not return: the child is replaced by the previous
            // version, which receives the flag from argv.
            switchBackFailedTrial(l.tree.program("0.2.0"), "0.2.0", c.ending, argv);
            // _exit ends the child at once. Returning into the loop would run the remaining cases
            // twice and let the child's LauncherRun clean up the folder that the parent is about
            // to check. Status 42 cannot be confused with the script's 0.
            _exit(42);  // not switched back
        }
        int status = 0;
        // Replacing the program keeps the process id, so this waits for the previous version's
        // script itself. Its log line is complete afterwards and can be read without polling.
        waitpid(child, &status, 0);
        if (!c.switchesBack) {
            EXPECT_EQ(WEXITSTATUS(status), 42) << c.name;
            EXPECT_EQ(l.tree.currentVersion(), "0.2.0") << c.name;
            EXPECT_TRUE(l.tree.trial()) << c.name;
            continue;
        }
        EXPECT_EQ(WEXITSTATUS(status), 0) << c.name << ": the previous version ran in its place";
        EXPECT_EQ(readFile(l.log), "0.1.1 --after-update\n") << c.name;
        EXPECT_EQ(l.tree.currentVersion(), "0.1.1") << c.name;
        EXPECT_FALSE(fs::exists(l.tree.versionFolder("0.2.0"))) << c.name;
        ASSERT_TRUE(l.tree.rolledBack()) << c.name;
        EXPECT_EQ(l.tree.rolledBack()->failure, c.failure) << c.name;
    }
}

TEST(Launcher, WritesTheMenuAndAutostartEntriesThroughTheLauncher) {
    LauncherRun l;
    l.addVersion("0.1.1");
    // The test never calls switchTo here: --installed itself makes 0.1.1 current, besides writing
    // the menu entry under the prefix.
    ASSERT_EQ(l.run("--installed 0.1.1 '" + l.prefix.string() + "'"), 0);
    EXPECT_EQ(l.tree.currentVersion(), "0.1.1");
    const std::string menu = readFile(l.prefix / "share/applications/com.mossle.desktop-pet.desktop");
    EXPECT_NE(menu.find("Exec=\"" + (l.prefix / "bin" / "mossle").string() + "\"\n"), std::string::npos) << menu;
    // Installed into a staging folder (DESTDIR, a package build): the entry names where it will run from.
    ASSERT_EQ(l.run("--installed 0.1.1 /usr"), 0);
    const std::string staged = readFile(l.prefix / "share/applications/com.mossle.desktop-pet.desktop");
    EXPECT_NE(staged.find("Exec=\"/usr/bin/mossle\"\n"), std::string::npos) << staged;
    // The file is still written into the temporary prefix, but its text must not mention that
    // folder, which would not exist where the package ends up.
    EXPECT_EQ(staged.find(l.temp.path().string()), std::string::npos) << staged;

    // Pointing XDG_CONFIG_HOME into the temporary folder keeps the test away from the autostart
    // folder of whoever runs it.
    const std::string config = "XDG_CONFIG_HOME='" + (l.temp / "config").string() + "'";
    const fs::path autostart = l.temp / "config/autostart/com.mossle.desktop-pet.desktop";
    ASSERT_EQ(l.run("--autostart on", config), 0);
    const std::string entry = readFile(autostart);
    // The entry starts bin/mossle, not a program inside a version folder, so it stays valid when
    // versions are switched or removed.
    EXPECT_NE(entry.find("Exec=\"" + (l.prefix / "bin" / "mossle").string() + "\"\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("X-GNOME-Autostart-enabled=true"), std::string::npos);
    ASSERT_EQ(l.run("--autostart off", config), 0);
    EXPECT_FALSE(fs::exists(autostart));
    EXPECT_NE(l.run("--autostart maybe", config), 0);
}

}  // namespace
}  // namespace mossle
