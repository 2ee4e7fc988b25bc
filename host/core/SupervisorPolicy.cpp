/*
 * Turns the way a child process ended into a restart delay, or none, with an exit code and a line
 * of text. decideAfterEnding first sorts out the endings that are not restarted, then failures
 * before a complete start, and only what is left reaches the RestartBackoff. Normal quits and
 * start-up failures therefore never touch its crash count.
 */
#include "SupervisorPolicy.h"

#include <csignal>
#include <cstdio>

#include "SignalNames.h"

namespace mossle {

namespace {

std::string seconds(double value) {
    char text[32];
    // %g drops trailing zeros, so 2.0 prints as 2 and 0.5 stays 0.5.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Follows the shell convention for signals: SIGSEGV is 11 on Linux, which gives 139.
int exitCodeOf(const ChildEnding& ending) { return ending.signalled ? 128 + ending.status : ending.status; }

// How the line names the ending: "crashed (SIGSEGV)", or the application's own request.
std::string what(const ChildEnding& ending) {
    if (!ending.signalled) return "asked to be started again (its pages could not be brought back)";
    return "crashed (" + signalName(ending.status) + ")";
}

std::string withReport(std::string line, const ChildEnding& ending) {
    if (ending.crashReport) line += "; crash report: " + *ending.crashReport;
    return line;
}

}  // namespace

bool isCrashSignal(int signal) {
    switch (signal) {
        case SIGSEGV:
        case SIGBUS:
        case SIGILL:
        case SIGFPE:
        case SIGABRT:
        case SIGTRAP:
        case SIGSYS:
            return true;
        default:
            return false;
    }
}

bool isRestartedEnding(const ChildEnding& ending) {
    // status is a signal number here and an exit status below, so signalled has to be tested
    // before status is compared with anything.
    if (ending.signalled) return isCrashSignal(ending.status) || ending.status == SIGKILL;
    return ending.status == kStartAgainExitStatus;
}

SupervisorDecision decideAfterEnding(const ChildEnding& ending, RestartBackoff& backoff) {
    const int exitCode = exitCodeOf(ending);
    // supervisorEnding is tested first, so even a crash is not restarted while the supervisor is
    // ending.
    if (ending.supervisorEnding || !isRestartedEnding(ending))
        return {std::nullopt, exitCode, ending.crashReport ? withReport("Mossle " + what(ending), ending) : ""};
    if (!ending.started) {
        // Exiting with the start-again status before a complete start is a start-up failure like any other.
        if (!ending.signalled) return {std::nullopt, exitCode, ""};
        return {std::nullopt, exitCode,
                withReport("Mossle crashed while starting (" + signalName(ending.status) + "); it is not started again", ending),
                true};
    }
    const double wait = backoff.delayAfterFault(ending.now);
    // With the limit of 5, a count of 5 still restarts and a count of 6 gives up.
    if (backoff.faultsInARow() > kMaxCrashesInARow)
        return {std::nullopt, exitCode,
                withReport("Mossle " + what(ending) + " " + std::to_string(backoff.faultsInARow()) +
                               " times in a row soon after starting; it is not started again",
                           ending),
                true};
    return {wait, exitCode, withReport("Mossle " + what(ending) + "; starting it again in " + seconds(wait) + " s", ending)};
}

}  // namespace mossle
