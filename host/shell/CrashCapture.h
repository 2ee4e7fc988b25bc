#pragma once
// In the application process: a fault signal (SIGSEGV, SIGABRT…) is told to the supervisor on its link, and the
// process waits while the supervisor reads every thread's stack from outside (a crashed process can do
// little safely itself). Then it ends by the same signal, as it would have without this.
namespace mossle {

// `link`: the supervisor link's descriptor. Only async-signal-safe work happens in the handler.
void armCrashCapture(int link);

// Installs the handlers again, in case something replaced them since; without a link, the fault signals get
// their default action back.
void rearmCrashCapture();

}  // namespace mossle
