/*
 * Turns the way a child process ended into a decision, through a chain of early returns: plain
 * exit, signal that is no crash, crash before a complete start, too many crashes, restart. The
 * backoff object is shared between calls and is consulted only for a crash after a complete start,
 * so the other endings leave it untouched.
 */
#include "SupervisorPolicy.h"

#include <csignal>
#include <cstdio>

namespace mossle {

namespace {

std::string signalName(int signal) {
    switch (signal) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGILL: return "SIGILL";
        case SIGFPE: return "SIGFPE";
        case SIGABRT: return "SIGABRT";
        case SIGTRAP: return "SIGTRAP";
        case SIGSYS: return "SIGSYS";
        case SIGKILL: return "SIGKILL";
        case SIGTERM: return "SIGTERM";
        default: return "signal " + std::to_string(signal);
    }
}

std::string seconds(double value) {
    char text[32];
    // %g drops trailing zeros, so 2.0 reads "2" and 0.5 reads "0.5".
    std::snprintf(text, sizeof text, "%g", value);
    return text;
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

SupervisorDecision decideAfterEnding(const ChildEnding& ending, RestartBackoff& backoff) {
    if (!ending.signalled) return {std::nullopt, ending.status, ""};
    // Follows the shell convention for a process ended by a signal: SIGSEGV, 11 on Linux, gives
    // 139.
    const int exitCode = 128 + ending.status;
    const std::string name = signalName(ending.status);
    // SIGTERM, SIGKILL and any signal not listed as a crash end here without a message.
    if (!isCrashSignal(ending.status)) return {std::nullopt, exitCode, ""};
    if (!ending.started)
        return {std::nullopt, exitCode, "Mossle crashed while starting (" + name + "); it is not started again"};
    const double wait = backoff.delayAfterFault(ending.now);
    // The limit itself is still allowed: a count of 5 gives another restart, a count of 6 stops.
    if (backoff.faultsInARow() > kMaxCrashesInARow)
        return {std::nullopt, exitCode,
                "Mossle crashed (" + name + ") " + std::to_string(backoff.faultsInARow()) +
                    " times in a row soon after starting; it is not started again"};
    return {wait, exitCode, "Mossle crashed (" + name + "); starting it again in " + seconds(wait) + " s"};
}

}  // namespace mossle
