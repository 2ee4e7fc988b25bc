/*
 * Translates signal numbers and their si_code values into short text, falling back to the bare
 * number for those without an entry.
 */
#include "SignalNames.h"

#include <csignal>

namespace mossle {

std::string signalName(int signal) {
    // Case labels must differ in value, so an alias such as SIGIOT, which equals SIGABRT on Linux,
    // cannot be added beside it.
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
        case SIGINT: return "SIGINT";
        case SIGHUP: return "SIGHUP";
        default: return "signal " + std::to_string(signal);
    }
}

// The sender codes are tested first because they mean the same for every signal: a SIGSEGV sent
// with kill reads "sent by a process", not as a memory fault. The remaining codes have a meaning
// only together with their signal. On Linux, code 1 is an unmapped address for SIGSEGV, a
// misaligned one for SIGBUS and a division by zero for SIGFPE, so each group stays under its own
// signal check.
std::string signalCause(int signal, int code) {
    // Codes at or below zero come from a process (kill, raise, abort), whatever the signal.
    switch (code) {
        case SI_USER: return "sent by a process";
        case SI_TKILL: return "sent to the thread (raise, abort or tgkill)";
        case SI_QUEUE: return "queued by a process";
        case SI_KERNEL: return "sent by the kernel";
        default: break;
    }
    if (signal == SIGSEGV) {
        if (code == SEGV_MAPERR) return "address not mapped";
        if (code == SEGV_ACCERR) return "no permission for the address";
    }
    if (signal == SIGBUS) {
        if (code == BUS_ADRALN) return "misaligned address";
        if (code == BUS_ADRERR) return "address beyond the object (a truncated mapped file?)";
    }
    if (signal == SIGFPE) {
        if (code == FPE_INTDIV) return "integer division by zero";
        if (code == FPE_INTOVF) return "integer overflow";
    }
    if (signal == SIGILL) {
        if (code == ILL_ILLOPC || code == ILL_ILLOPN) return "illegal instruction";
    }
    return "code " + std::to_string(code);
}

}  // namespace mossle
