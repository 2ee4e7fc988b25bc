#include "Supervisor.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "AppConfig.h"
#include "core/SupervisorPolicy.h"
#include "update/TrialSwitchBack.h"

namespace mossle {

namespace {

// Set in the application's environment by its supervisor: the pipe on which it reports its complete start.
constexpr const char* kSupervisedVariable = "MOSSLE_SUPERVISED";

int startedPipe = -1;
volatile sig_atomic_t childPid = 0;
volatile sig_atomic_t terminationAsked = 0;

void passSignalOn(int signal) {
    terminationAsked = 1;
    if (childPid > 0) ::kill(childPid, signal);
}

double monotonicSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Sleeps, but wakes up early when a termination signal arrives.
void waitSeconds(double seconds) {
    const double end = monotonicSeconds() + seconds;
    for (double left = seconds; left > 0 && !terminationAsked; left = end - monotonicSeconds()) {
        timespec t{static_cast<time_t>(left), static_cast<long>((left - static_cast<double>(static_cast<time_t>(left))) * 1e9)};
        nanosleep(&t, nullptr);
    }
}

// In the new child, before the application's program replaces it.
[[noreturn]] void becomeApplication(char** argv, int startedWriteEnd, pid_t supervisor) {
    // The application must not outlive its supervisor (a hard kill of the supervisor ends both).
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != supervisor) _exit(1);
    const int flags = fcntl(startedWriteEnd, F_GETFD);
    fcntl(startedWriteEnd, F_SETFD, flags & ~FD_CLOEXEC);
    setenv(kSupervisedVariable, std::to_string(startedWriteEnd).c_str(), 1);
    execvp(argv[0], argv);
    // The command cannot be found again (a relative path after a change of directory): this executable.
    execv("/proc/self/exe", argv);
    std::fprintf(stderr, "Mossle cannot be started again: %s\n", std::strerror(errno));
    _exit(127);
}

}  // namespace

std::optional<int> superviseApplication(char** argv) {
    if (const char* pipe = std::getenv(kSupervisedVariable)) {
        startedPipe = std::atoi(pipe);
        // Only this process reports on the pipe; programs it starts (an update's restart) start afresh.
        fcntl(startedPipe, F_SETFD, FD_CLOEXEC);
        unsetenv(kSupervisedVariable);
        return std::nullopt;
    }

    struct sigaction action {};
    action.sa_handler = passSignalOn;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);

    const pid_t supervisor = getpid();
    RestartBackoff backoff({1, 2, 60, 30});
    for (;;) {
        int started[2];
        if (pipe2(started, O_CLOEXEC | O_NONBLOCK) != 0) {
            std::perror("Mossle supervisor: pipe");
            return 1;
        }
        const pid_t pid = fork();
        if (pid < 0) {
            std::perror("Mossle supervisor: fork");
            return 1;
        }
        if (pid == 0) becomeApplication(argv, started[1], supervisor);
        childPid = pid;
        close(started[1]);
        backoff.started(monotonicSeconds());
        if (terminationAsked) ::kill(pid, SIGTERM);  // a signal that came before the child existed

        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        childPid = 0;
        char byte = 0;
        const bool reportedStart = read(started[0], &byte, 1) == 1;
        close(started[0]);

        ChildEnding ending;
        ending.started = reportedStart;
        ending.signalled = WIFSIGNALED(status);
        ending.status = ending.signalled ? WTERMSIG(status) : WEXITSTATUS(status);
        ending.now = monotonicSeconds();
        // A new version on trial that failed goes back to the previous version, which starts in this process.
        switchBackFailedTrial("/proc/self/exe", config::kVersion, {ending.signalled, ending.status, terminationAsked != 0}, argv);
        const SupervisorDecision decision = decideAfterEnding(ending, backoff);
        if (!decision.line.empty()) {
            std::fprintf(stderr, "%s\n", decision.line.c_str());
            std::fflush(stderr);
        }
        if (!decision.restartAfterSeconds || terminationAsked) return decision.exitCode;
        waitSeconds(*decision.restartAfterSeconds);
        if (terminationAsked) return decision.exitCode;
    }
}

void reportStarted() {
    if (startedPipe < 0) return;
    const char byte = 1;
    [[maybe_unused]] const auto written = write(startedPipe, &byte, 1);
    close(startedPipe);
    startedPipe = -1;
}

}  // namespace mossle
