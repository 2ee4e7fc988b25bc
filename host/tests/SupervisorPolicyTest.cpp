// When the supervisor starts the application again, and what it says.
#include <gtest/gtest.h>

#include <csignal>

#include "core/SupervisorPolicy.h"

namespace mossle {
namespace {

// Feeds made-up endings of the application to the decision and checks the wait, the exit status
// and the message. An ending says whether the start was complete, whether a signal ended it, the
// status or signal number, and the time. The backoff carries the count from one decision to the
// next, so each start is reported to it before the ending. Death by signal yields 128 plus its
// number, as SIGSEGV (11) gives 139, and that status is set even when a restart follows.
TEST(SupervisorPolicy, OnlyACrashAfterACompleteStartIsFollowedByAnotherStart) {
    struct Case {
        const char* what;
        ChildEnding ending;
        bool restarts;
        int exitCode;
        const char* line;
    } cases[] = {
        {"quit", {true, false, 0, 100}, false, 0, ""},
        {"reported start-up failure", {false, false, 1, 100}, false, 1, ""},
        {"other exit status after a start", {true, false, 3, 100}, false, 3, ""},
        {"segfault of the GPU thread", {true, true, SIGSEGV, 100}, true, 139, "Mossle crashed (SIGSEGV); starting it again in 1 s"},
        {"abort", {true, true, SIGABRT, 100}, true, 134, "Mossle crashed (SIGABRT); starting it again in 1 s"},
        {"bus error", {true, true, SIGBUS, 100}, true, 135, "Mossle crashed (SIGBUS); starting it again in 1 s"},
        {"crash while starting", {false, true, SIGSEGV, 100}, false, 139, "Mossle crashed while starting (SIGSEGV); it is not started again"},
        {"terminated", {true, true, SIGTERM, 100}, false, 143, ""},
        {"killed", {true, true, SIGKILL, 100}, false, 137, ""},
        {"interrupted", {true, true, SIGINT, 100}, false, 130, ""},
    };
    for (const auto& c : cases) {
        RestartBackoff backoff({1, 2, 60, 30});
        // The run from 0 to 100 s exceeds the healthy 30 s, so a restart here waits the first 1 s.
        backoff.started(0);
        const auto decision = decideAfterEnding(c.ending, backoff);
        EXPECT_EQ(decision.restartAfterSeconds.has_value(), c.restarts) << c.what;
        EXPECT_EQ(decision.exitCode, c.exitCode) << c.what;
        EXPECT_EQ(decision.line, c.line) << c.what;
    }
}

TEST(SupervisorPolicy, CrashesSoonAfterEachStartWaitLongerThenGiveUp) {
    RestartBackoff backoff({1, 2, 60, 30});
    double now = 0;
    std::vector<double> waits;
    for (;;) {
        backoff.started(now);
        now += 5;
        const auto decision = decideAfterEnding({true, true, SIGSEGV, now}, backoff);
        // The only way out of the loop. Five crashes get a wait and the sixth gets none, before
        // the 60 s limit comes into play: the next wait would have been 32.
        if (!decision.restartAfterSeconds) {
            EXPECT_EQ(decision.line, "Mossle crashed (SIGSEGV) 6 times in a row soon after starting; it is not started again");
            break;
        }
        waits.push_back(*decision.restartAfterSeconds);
        now += *decision.restartAfterSeconds;
    }
    EXPECT_EQ(waits, (std::vector<double>{1, 2, 4, 8, 16}));
}

TEST(SupervisorPolicy, ACrashAfterALongRunStartsTheCountAfresh) {
    RestartBackoff backoff({1, 2, 60, 30});
    backoff.started(0);
    EXPECT_EQ(decideAfterEnding({true, true, SIGSEGV, 5}, backoff).restartAfterSeconds, 1);
    backoff.started(6);
    EXPECT_EQ(decideAfterEnding({true, true, SIGSEGV, 8}, backoff).restartAfterSeconds, 2);
    backoff.started(10);
    // The run lasted 4500 s, so the wait falls back to 1 instead of growing to 4.
    EXPECT_EQ(decideAfterEnding({true, true, SIGSEGV, 4510}, backoff).restartAfterSeconds, 1);  // 75 minutes later
}

}  // namespace
}  // namespace mossle
