#pragma once
// What the supervisor does when the application process it started has ended: start it again after a
// crash (a fault signal once it had started), with a growing wait; leave it ended after a normal quit, a
// reported start-up failure, a crash while starting, a termination asked for by someone (SIGTERM, SIGKILL),
// or too many crashes in a row.
#include <optional>
#include <string>

#include "RestartBackoff.h"

namespace mossle {

struct ChildEnding {
    bool started = false;    // the application had reported a complete start
    bool signalled = false;  // ended by a signal (else it exited)
    int status = 0;          // the exit status, or the signal number
    double now = 0;          // when it ended (seconds, monotonic)
};

struct SupervisorDecision {
    std::optional<double> restartAfterSeconds;  // none: do not start again
    int exitCode = 0;                            // the supervisor's own status when it ends
    std::string line;                            // for the standard error; empty: nothing to say
};

inline constexpr int kMaxCrashesInARow = 5;

// True for the signals of a fault in the process itself (not of a request to end it).
bool isCrashSignal(int signal);

// `backoff` knows when the process was last started and counts crashes soon after a start.
SupervisorDecision decideAfterEnding(const ChildEnding& ending, RestartBackoff& backoff);

}  // namespace mossle
