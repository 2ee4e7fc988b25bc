#pragma once
#include <optional>

namespace mossle {

// The application runs as the child of a small supervisor process, which starts it again when it crashes
// after a complete start (a fault in the GL driver, for example), with a growing wait and a line on the
// standard error each time. It does not start it again after a normal quit, a start-up failure or a
// termination asked for by someone, and it passes SIGTERM, SIGINT and SIGHUP on to the application. Each
// start goes through the command the user started (never the running executable's own path), so an updated
// version is what starts; one pet per data directory is kept by the application's own instance lock.
//
// In the supervisor this returns its exit status once the application has ended for good; in the
// application process it returns none, and start-up goes on.
std::optional<int> superviseApplication(char** argv);

// The application has started completely: a crash from now on is followed by another start.
void reportStarted();

}  // namespace mossle
