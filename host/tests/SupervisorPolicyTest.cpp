// When the supervisor starts the application again, and what it says.
#include <gtest/gtest.h>

#include <csignal>

#include "core/SupervisorPolicy.h"

namespace mossle {
namespace {

TEST(SupervisorPolicy, OnlyACrashOrAFreshStartAskedForAfterACompleteStartIsFollowedByAnotherStart) {
    struct Case {
        const char* what;
        // In order: whether the start was completed, whether a signal ended it, the exit status or
        // signal number, the time of the ending, whether the supervisor itself is ending, and the
        // path of a crash report. The last two may be left out.
        ChildEnding ending;
        bool restarts;
        // A signal becomes 128 plus its number, as a shell reports it: SIGSEGV is 11 and gives
        // 139, SIGKILL is 9 and gives 137. Otherwise the child's own status is passed on.
        int exitCode;
        const char* line;
        // Set in this table only for a crash before the start was complete. A start that fails
        // with an ordinary exit status is not restarted either, but does not count as giving up.
        bool gaveUp = false;
    } cases[] = {
        {"quit (an update's restart ends the same way)", {true, false, 0, 100}, false, 0, ""},
        {"reported start-up failure", {false, false, 1, 100}, false, 1, ""},
        {"other exit status after a start", {true, false, 3, 100}, false, 3, ""},
        {"segfault of the GPU thread", {true, true, SIGSEGV, 100}, true, 139, "Mossle crashed (SIGSEGV); starting it again in 1 s"},
        {"abort", {true, true, SIGABRT, 100}, true, 134, "Mossle crashed (SIGABRT); starting it again in 1 s"},
        {"bus error", {true, true, SIGBUS, 100}, true, 135, "Mossle crashed (SIGBUS); starting it again in 1 s"},
        {"crash while starting", {false, true, SIGSEGV, 100}, false, 139, "Mossle crashed while starting (SIGSEGV); it is not started again", true},
        {"terminated", {true, true, SIGTERM, 100}, false, 143, ""},
        {"killed (the out-of-memory killer, kill -9)", {true, true, SIGKILL, 100}, true, 137, "Mossle crashed (SIGKILL); starting it again in 1 s"},
        {"killed while starting", {false, true, SIGKILL, 100}, false, 137, "Mossle crashed while starting (SIGKILL); it is not started again", true},
        {"interrupted", {true, true, SIGINT, 100}, false, 130, ""},
        {"a fresh start asked for", {true, false, kStartAgainExitStatus, 100}, true, kStartAgainExitStatus,
         "Mossle asked to be started again (its pages could not be brought back); starting it again in 1 s"},
        {"the fresh-start status before a complete start: a start-up failure", {false, false, kStartAgainExitStatus, 100}, false,
         kStartAgainExitStatus, ""},
        {"killed while the supervisor ends (it ended the application hard)", {true, true, SIGKILL, 100, true}, false, 137, ""},
        {"a crash while the supervisor ends", {true, true, SIGSEGV, 100, true}, false, 139, ""},
        {"a quit while the supervisor ends", {true, false, 0, 100, true}, false, 0, ""},
        {"a crash with its report", {true, true, SIGSEGV, 100, false, "/data/crashes/crash-1.txt"}, true, 139,
         "Mossle crashed (SIGSEGV); starting it again in 1 s; crash report: /data/crashes/crash-1.txt"},
        {"a crash while starting with its report", {false, true, SIGABRT, 100, false, "/data/crashes/crash-2.txt"}, false, 134,
         "Mossle crashed while starting (SIGABRT); it is not started again; crash report: /data/crashes/crash-2.txt", true},
        {"a crash with its report while the supervisor ends", {true, true, SIGSEGV, 100, true, "/data/crashes/crash-3.txt"}, false, 139,
         "Mossle crashed (SIGSEGV); crash report: /data/crashes/crash-3.txt"},
    };
    for (const auto& c : cases) {
        // A new backoff for each case, so that no crash counts towards the next one and each
        // granted restart has the first wait of 1 s.
        RestartBackoff backoff({1, 2, 60, 30});
        backoff.started(0);
        const auto decision = decideAfterEnding(c.ending, backoff);
        // Only whether there is a restart is compared here; the length of the wait shows in the
        // line.
        EXPECT_EQ(decision.restartAfterSeconds.has_value(), c.restarts) << c.what;
        EXPECT_EQ(decision.exitCode, c.exitCode) << c.what;
        EXPECT_EQ(decision.line, c.line) << c.what;
        EXPECT_EQ(decision.gaveUp, c.gaveUp) << c.what;
    }
}

// Each run lasts 5 s and each wait is added to the clock: starts at 0, 6, 13, 22, 35 and 56,
// crashes at 5, 11, 18, 27, 40 and 61. The first five crashes are granted doubling waits and the
// sixth is refused.
TEST(SupervisorPolicy, CrashesSoonAfterEachStartWaitLongerThenGiveUp) {
    RestartBackoff backoff({1, 2, 60, 30});
    double now = 0;
    std::vector<double> waits;
    for (;;) {
        // The backoff must hear of each start before the ending is judged, because the length of
        // the run decides whether the crash came soon after starting.
        backoff.started(now);
        now += 5;
        const auto decision = decideAfterEnding({true, true, SIGSEGV, now}, backoff);
        // No wait means no further start; this is the only way out of the loop.
        if (!decision.restartAfterSeconds) {
            EXPECT_EQ(decision.line, "Mossle crashed (SIGSEGV) 6 times in a row soon after starting; it is not started again");
            EXPECT_TRUE(decision.gaveUp);
            break;
        }
        waits.push_back(*decision.restartAfterSeconds);
        // The next start happens after the wait, so the time spent waiting is not part of the next
        // run.
        now += *decision.restartAfterSeconds;
    }
    EXPECT_EQ(waits, (std::vector<double>{1, 2, 4, 8, 16}));
}

TEST(SupervisorPolicy, ACrashAfterALongRunStartsTheCountAfresh) {
    RestartBackoff backoff({1, 2, 60, 30});
    backoff.started(0);
    EXPECT_EQ(decideAfterEnding({true, true, SIGSEGV, 5}, backoff).restartAfterSeconds, 1);
    backoff.started(6);
    // The second crash in a row, after a run of only 2 s, doubles the wait to 2.
    EXPECT_EQ(decideAfterEnding({true, true, SIGSEGV, 8}, backoff).restartAfterSeconds, 2);
    backoff.started(10);
    // The third run lasted from 10 to 4510, long enough to forget the two crashes before it. Had
    // they still counted, the wait would be 4.
    EXPECT_EQ(decideAfterEnding({true, true, SIGSEGV, 4510}, backoff).restartAfterSeconds, 1);  // 75 minutes later
}

TEST(SupervisorPolicy, FreshStartsAskedForAndCrashesCountTogetherTowardsGivingUp) {
    // A page that dies at once in every fresh engine must not keep the application starting for ever.
    RestartBackoff backoff({1, 2, 60, 30});
    double now = 0;
    int starts = 0;
    for (;; ++starts) {
        backoff.started(now);
        now += 10;
        // Even rounds are killed and odd rounds ask for a fresh start. If each kind had its own
        // count, or one reset the other, the limit would be reached later or not at all.
        const ChildEnding ending = starts % 2 ? ChildEnding{true, false, kStartAgainExitStatus, now} : ChildEnding{true, true, SIGKILL, now};
        const auto decision = decideAfterEnding(ending, backoff);
        if (!decision.restartAfterSeconds) {
            EXPECT_TRUE(decision.gaveUp);
            break;
        }
        now += *decision.restartAfterSeconds;
    }
    // The refused round leaves the loop before the increment, so starts holds the number of
    // restarts that were granted.
    EXPECT_EQ(starts, kMaxCrashesInARow);
}

}  // namespace
}  // namespace mossle
