// The trial of a new version: what keeps it, what switches back, and what leaves it to the next start.
#include <gtest/gtest.h>

#include <csignal>

#include "core/InstallTrial.h"
#include "core/RolledBackVersion.h"

namespace mossle {
namespace {

TEST(InstallTrial, Rules) {
    const TrialEnding quit{false, 0, false};
    // Builds an ending by signal. Unless a case says otherwise, nobody asked for the end.
    auto signalled = [](int signal, bool asked = false) { return TrialEnding{true, signal, asked}; };
    auto exited = [](int status) { return TrialEnding{false, status, false}; };
    struct Case {
        const char* name;
        std::optional<double> shownAt;
        std::optional<TrialEnding> ending;
        double now;
        TrialVerdict verdict;
        const char* failureText = "";  // with SwitchBack
    };
    // Times are in seconds from the start. A shown version is healthy after 60 s: 65 - 5 = 60
    // passes, 64 - 5 = 59 is still pending. One that is not shown may stay pending at 89 and has
    // failed at 90. An exit status of 128 plus a signal is read as that signal, so 143 counts as
    // SIGTERM. SIGTERM interrupts the trial even if nobody is known to have asked, while SIGKILL
    // does so only when asked for. In the last row 70 - 5 = 65, so the healthy run outweighs the
    // crash.
    const Case cases[] = {
        {"healthy: shown, then running for 60 s", 5, std::nullopt, 65, TrialVerdict::Healthy},
        {"shown, running for 59 s", 5, std::nullopt, 64, TrialVerdict::Pending},
        {"starting, not shown yet", std::nullopt, std::nullopt, 89, TrialVerdict::Pending},
        {"crash 3 s after the pet showed", 5, signalled(SIGSEGV), 8, TrialVerdict::SwitchBack, "崩溃（SIGSEGV）"},
        {"crash while starting", std::nullopt, signalled(SIGBUS), 2, TrialVerdict::SwitchBack, "崩溃（SIGBUS）"},
        {"hang: the pet never shows", std::nullopt, std::nullopt, 90, TrialVerdict::SwitchBack, "没有按时显示"},
        {"hang: it ended itself, its pet not shown in time", std::nullopt, exited(kNotShownInTimeExitStatus), 90,
         TrialVerdict::SwitchBack, "没有按时显示"},
        {"hang of the main thread after the pet showed (the watchdog aborts)", 5, signalled(SIGABRT), 50,
         TrialVerdict::SwitchBack, "崩溃（SIGABRT）"},
        {"the supervisor gave up (it ends with 128 + the signal)", std::nullopt, exited(128 + SIGSEGV), 20,
         TrialVerdict::SwitchBack, "崩溃（SIGSEGV）"},
        {"a failed start", std::nullopt, exited(1), 3, TrialVerdict::SwitchBack, "异常退出（退出状态 1）"},
        {"killed, nobody asked (out of memory)", 5, signalled(SIGKILL), 30, TrialVerdict::SwitchBack, "崩溃（SIGKILL）"},
        {"a normal quit before it was healthy", 5, quit, 30, TrialVerdict::Interrupted},
        {"ended by the session (SIGTERM)", 5, signalled(SIGTERM), 30, TrialVerdict::Interrupted},
        {"its supervisor passed SIGTERM on and ended with 143", 5, exited(128 + SIGTERM), 30, TrialVerdict::Interrupted},
        {"killed after it was asked to end", std::nullopt, signalled(SIGKILL, true), 30, TrialVerdict::Interrupted},
        {"a crash after its healthy run is the supervisor's ordinary business", 5, signalled(SIGSEGV), 70,
         TrialVerdict::Healthy},
    };
    for (const auto& c : cases) {
        TrialObservation seen;
        seen.shownAt = c.shownAt;
        seen.ending = c.ending;
        seen.now = c.now;
        const TrialJudgement judged = judgeTrial(seen);
        EXPECT_EQ(judged.verdict, c.verdict) << c.name;
        // Healthy, Pending and Interrupted name no failure, so the text is compared for SwitchBack
        // alone.
        if (c.verdict != TrialVerdict::SwitchBack) continue;
        ASSERT_TRUE(judged.failure) << c.name;
        // The text is built from both the kind of failure and its detail: Crashed with "SIGSEGV"
        // gives 崩溃（SIGSEGV）. A wrong detail therefore fails here too.
        EXPECT_EQ(trialFailureText(*judged.failure, judged.detail), c.failureText) << c.name;
    }
}

TEST(InstallTrial, RecordsRoundTrip) {
    // The three times are switchedAt, launchedAt and readyAt, in that order. They differ so that
    // swapped fields would be noticed.
    TrialRecord record{"0.2.0", "0.1.1", 1000, 1001, 1004};
    auto back = parseTrialRecord(trialRecordText(record));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->launchedAt, 1001);
    EXPECT_EQ(back->readyAt, 1004);
    // A missing time must come back as missing. Read back as 0, it would count as a pet that had
    // been shown.
    record.readyAt.reset();
    EXPECT_EQ(parseTrialRecord(trialRecordText(record))->readyAt, std::nullopt);

    const RolledBackVersion note{"0.3.0", "0.1.1", TrialFailure::Hung, "", 2000, false};
    auto read = parseRolledBackVersion(rolledBackVersionText(note));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->version, "0.3.0");
    EXPECT_EQ(read->failure, TrialFailure::Hung);
    EXPECT_FALSE(read->told);
    // Each of these two texts has a single bad value, "x" as a version and "odd" as a failure, so
    // that value alone must be enough to refuse the note.
    EXPECT_FALSE(parseRolledBackVersion(R"({"version":"x","previous":"0.1.1","failure":"hung","at":1,"told":false})"));
    EXPECT_FALSE(parseRolledBackVersion(R"({"version":"0.3.0","previous":"0.1.1","failure":"odd","at":1,"told":false})"));
}

// A version that failed its trial is not offered again until a newer one is published.
TEST(InstallTrial, NotOfferedAgain) {
    // The note is already marked as told, which must not matter: telling the user once does not
    // make the version acceptable again.
    const RolledBackVersion failed{"0.3.0", "0.1.1", TrialFailure::Crashed, "SIGSEGV", 2000, true};
    struct Case {
        const char* offered;
        std::optional<RolledBackVersion> rolledBack;
        bool withheld;
    };
    // An offer is withheld when it is not newer than the failed version by semantic version order.
    // Build metadata does not count, so 0.3.0+build.7 equals 0.3.0. A pre-release comes before its
    // release, so 0.3.0-rc.1 is older than 0.3.0, while 0.4.0-beta is newer because its minor
    // number already decides.
    const Case cases[] = {
        {"0.3.0", std::nullopt, false},    // nothing failed here
        {"0.3.0", failed, true},           // the same version
        {"0.3.0+build.7", failed, true},   // the same, built again
        {"0.2.5", failed, true},           // older than the one that failed
        {"0.3.0-rc.1", failed, true},      // its own pre-release
        {"0.3.1", failed, false},          // newer
        {"0.4.0-beta", failed, false},     // a newer pre-release
        {"1.0.0", failed, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isWithheldOffer(c.offered, c.rolledBack), c.withheld) << c.offered << (c.rolledBack ? " after 0.3.0" : "");
}

}  // namespace
}  // namespace mossle
