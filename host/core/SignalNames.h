#pragma once
// Readable names of the signals a process can end by, and of what caused a fault signal.
#include <string>

namespace mossle {

// "SIGSEGV", "SIGKILL"…; "signal 42" for one without a name here.
std::string signalName(int signal);

// What the `si_code` of a signal says about its cause ("address not mapped", "sent by a process"…).
std::string signalCause(int signal, int code);

}  // namespace mossle
