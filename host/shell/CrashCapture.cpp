#include "CrashCapture.h"

#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "AppConfig.h"
#include "core/CrashNote.h"

namespace mossle {

namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};
// Reading the stacks takes a second or two; a supervisor that does not answer by then is not waited for.
constexpr long kReplyWaitMs = 30000;

int supervisorLink = -1;
CrashMessage prepared;
std::atomic<bool> reporting{false};
// The main thread's handler runs here, so that a stack overflow can still be reported.
alignas(16) char alternateStack[64 * 1024];

long monotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

// Until the supervisor has answered (it has written the report) or the wait is over.
void awaitSupervisor() {
    const long end = monotonicMs() + kReplyWaitMs;
    for (long left = kReplyWaitMs; left > 0; left = end - monotonicMs()) {
        pollfd ready{supervisorLink, POLLIN, 0};
        const int got = poll(&ready, 1, static_cast<int>(left));
        if (got > 0) {
            char answer = 0;
            [[maybe_unused]] const auto read = ::read(supervisorLink, &answer, 1);
            return;
        }
        if (got == 0 || errno != EINTR) return;
    }
}

void onFault(int signal, siginfo_t* info, void*) {
    // Another thread is being reported already: this one waits to end with the process.
    if (reporting.exchange(true)) {
        for (;;) pause();
    }
    const int savedErrno = errno;
    CrashMessage message = prepared;
    message.note.signal = signal;
    message.note.code = info->si_code;
    message.note.senderPid = info->si_code <= 0 ? info->si_pid : 0;
    message.note.threadId = static_cast<std::int32_t>(syscall(SYS_gettid));
    message.note.address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    // Where ptrace is limited to declared tracers (Yama), the supervisor is declared one.
    prctl(PR_SET_PTRACER, getppid(), 0, 0, 0);
    if (send(supervisorLink, &message, sizeof message, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof message)) awaitSupervisor();

    // End by the same signal: the default action, sent to this thread again; it arrives once the handler
    // returns (a fault of the code itself would also come back from the same instruction).
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    syscall(SYS_tgkill, getpid(), message.note.threadId, signal);
    errno = savedErrno;
}

void install() {
    struct sigaction action {};
    action.sa_sigaction = onFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kFaultSignals) sigaction(signal, &action, nullptr);
}

}  // namespace

void armCrashCapture(int link) {
    supervisorLink = link;
    std::strncpy(prepared.note.version, config::kVersion, sizeof prepared.note.version - 1);
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);
    install();
}

void rearmCrashCapture() {
    if (supervisorLink >= 0) {
        install();
        return;
    }
    for (int signal : kFaultSignals) std::signal(signal, SIG_DFL);
}

}  // namespace mossle
