#pragma once
#include <optional>

namespace mossle {

// The application runs as the child of a small supervisor process, which starts it again when it crashes
// after a complete start (a fault in the GL driver, the out-of-memory killer's SIGKILL, for example) or when it
// asks to be started afresh, with a growing wait and a line on the standard error each time (SupervisorPolicy).
// It does not start it again after a normal quit, a start-up failure or a termination asked for by someone,
// and it passes SIGTERM, SIGINT and SIGHUP on to the application. Each start goes through the command the user
// started (never the running executable's own path), so an updated version is what starts; one pet per data
// directory is kept by the application's own instance lock.
//
// Supervisor and application share a link (a socket pair): the application reports its complete start on it,
// and a fault signal (CrashCapture): the supervisor then reads every thread's stack of the waiting process and
// writes a crash report into the data directory's crash folder, which its line on the standard error names.
//
// In the supervisor this returns its exit status once the application has ended for good; in the
// application process it returns none, and start-up goes on.
std::optional<int> superviseApplication(char** argv);

// The application has started completely: a crash from now on is followed by another start.
void reportStarted();

}  // namespace mossle
