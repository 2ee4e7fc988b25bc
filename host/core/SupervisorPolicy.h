#pragma once
// What the supervisor does when the application process it started has ended. It starts it again after a
// crash once it had started (a fault signal, or SIGKILL: what the out-of-memory killer sends) and when the
// application asks for it (its pages could not be brought back), with a growing wait. It leaves it ended
// after a normal quit (an update's restart is one), a start-up failure, a crash while starting, a
// termination asked for by someone (SIGTERM to the application, or the supervisor itself asked to end), or
// too many crashes in a row: then it gives up.
#include <optional>
#include <string>

#include "RestartBackoff.h"

namespace mossle {

// The application's exit status when it asks its supervisor to start it afresh (EX_TEMPFAIL).
inline constexpr int kStartAgainExitStatus = 75;

struct ChildEnding {
    bool started = false;    // the application had reported a complete start
    bool signalled = false;  // ended by a signal (else it exited)
    int status = 0;          // the exit status, or the signal number
    double now = 0;          // when it ended (seconds, monotonic)
    bool supervisorEnding = false;          // the supervisor was asked to end: nothing starts again
    std::optional<std::string> crashReport;  // the report written about this crash, if any
};

struct SupervisorDecision {
    std::optional<double> restartAfterSeconds;  // none: do not start again
    int exitCode = 0;                            // the supervisor's own status when it ends
    std::string line;                            // for the standard error; empty: nothing to say
    // A crash ended it and it is not started again (while starting, or too many in a row): what runs now
    // will not come up by itself.
    bool gaveUp = false;
};

inline constexpr int kMaxCrashesInARow = 5;

// True for the signals of a fault in the process itself (not of a request to end it).
bool isCrashSignal(int signal);

// True for the endings that are started again once the application had started: a fault signal, SIGKILL
// (nobody but the out-of-memory killer or a user's kill -9 sends it; the supervisor never does), or the
// application asking for it.
bool isRestartedEnding(const ChildEnding& ending);

// `backoff` knows when the process was last started and counts crashes soon after a start.
SupervisorDecision decideAfterEnding(const ChildEnding& ending, RestartBackoff& backoff);

}  // namespace mossle
