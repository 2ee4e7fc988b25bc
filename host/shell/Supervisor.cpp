#include "Supervisor.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "CrashCapture.h"
#include "CrashReports.h"
#include "ProcessStacks.h"
#include "core/CrashNote.h"
#include "core/CrashReport.h"
#include "core/DataDirectory.h"
#include "AppConfig.h"
#include "core/SupervisorPolicy.h"
#include "update/TrialSwitchBack.h"

namespace mossle {

namespace {

// Set in the application's environment by its supervisor: the descriptor of its end of the supervisor link.
constexpr const char* kSupervisedVariable = "MOSSLE_SUPERVISED";
// An application asked to end that has not ended after this long is ended hard.
constexpr double kTerminationGraceSeconds = 15;

int applicationLink = -1;  // in the application: its end of the link
volatile sig_atomic_t childPid = 0;
volatile sig_atomic_t terminationAsked = 0;
int childEndedPipe[2] = {-1, -1};  // written on SIGCHLD, so that a wait for the link also hears the child end

void passSignalOn(int signal) {
    terminationAsked = 1;
    if (childPid > 0) ::kill(childPid, signal);
}

void onChildSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(childEndedPipe[1], &byte, 1);
    errno = saved;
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

void say(const std::string& line) {
    if (line.empty()) return;
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

void installSupervisorSignals() {
    struct sigaction action {};
    action.sa_handler = passSignalOn;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
    if (pipe2(childEndedPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction child {};
    child.sa_handler = onChildSignal;
    sigemptyset(&child.sa_mask);
    child.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigaction(SIGCHLD, &child, nullptr);
}

// In the new child, before the application's program replaces it.
[[noreturn]] void becomeApplication(char** argv, int link, pid_t supervisor) {
    // The application must not outlive its supervisor (a hard kill of the supervisor ends both).
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != supervisor) _exit(1);
    const int flags = fcntl(link, F_GETFD);
    fcntl(link, F_SETFD, flags & ~FD_CLOEXEC);
    setenv(kSupervisedVariable, std::to_string(link).c_str(), 1);
    execvp(argv[0], argv);
    // The command cannot be found again (a relative path after a change of directory): this executable.
    execv("/proc/self/exe", argv);
    std::fprintf(stderr, "Mossle cannot be started again: %s\n", std::strerror(errno));
    _exit(127);
}

std::string timeText(std::time_t when) {
    std::tm parts{};
    gmtime_r(&when, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
    return text;
}

std::string programOf(pid_t pid) {
    char path[4096];
    const auto length = readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string("?");
}

// The application took a fault signal and waits: its stacks are read and the report written, then it may end.
// Answers the report's path, or says why there is none.
std::optional<std::string> reportCrash(pid_t pid, const CrashNote& note, const std::string& crashFolder) {
    const std::time_t when = std::time(nullptr);
    CrashFacts facts;
    facts.pid = pid;
    facts.program = programOf(pid);
    facts.version = std::string(note.version, strnlen(note.version, sizeof note.version));
    facts.time = timeText(when);
    facts.signal = note.signal;
    facts.code = note.code;
    facts.senderPid = note.senderPid;
    facts.address = note.address;
    facts.threadId = note.threadId;
    ProcessStacks stacks = readProcessStacks(pid);
    facts.threads = std::move(stacks.threads);
    facts.stacksProblem = std::move(stacks.problem);
    auto stored = storeCrashReport(crashFolder, when, pid, formatCrashReport(facts));
    if (!stored) {
        say("Mossle supervisor: no crash report: " + stored.error());
        return std::nullopt;
    }
    return *stored;
}

// Reads what the application says on its link (its start, a crash); false once the link has closed.
bool readLink(int link, pid_t pid, const std::string& crashFolder, ChildEnding& ending) {
    for (;;) {
        CrashMessage message;
        const auto got = recv(link, &message, sizeof message, MSG_DONTWAIT);
        if (got < 0) return errno == EAGAIN || errno == EINTR;
        if (got == 0) return false;
        if (message.kind == LinkMessage::started) ending.started = true;
        if (message.kind == LinkMessage::crashed && got == static_cast<ssize_t>(sizeof message)) {
            ending.crashReport = reportCrash(pid, message.note, crashFolder);
            const char done = 1;
            [[maybe_unused]] const auto sent = send(link, &done, 1, MSG_NOSIGNAL);
        }
    }
}

// Starts the application once and waits for its end, reporting a crash meanwhile.
std::optional<ChildEnding> runApplication(char** argv, const std::string& crashFolder, RestartBackoff& backoff) {
    int link[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, link) != 0) {
        std::perror("Mossle supervisor: socketpair");
        return std::nullopt;
    }
    const pid_t supervisor = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("Mossle supervisor: fork");
        return std::nullopt;
    }
    if (pid == 0) becomeApplication(argv, link[1], supervisor);
    childPid = pid;
    close(link[1]);
    backoff.started(monotonicSeconds());
    if (terminationAsked) ::kill(pid, SIGTERM);  // a signal that came before the child existed

    ChildEnding ending;
    bool linkOpen = true;
    std::optional<double> hardEndAt;
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) break;
        if (ended < 0 && errno != EINTR) break;
        if (terminationAsked && !hardEndAt) hardEndAt = monotonicSeconds() + kTerminationGraceSeconds;
        if (hardEndAt && monotonicSeconds() >= *hardEndAt) ::kill(pid, SIGKILL);
        pollfd ready[2] = {{childEndedPipe[0], POLLIN, 0}, {linkOpen ? link[0] : -1, POLLIN, 0}};
        const int timeoutMs = hardEndAt ? 1000 : -1;
        if (poll(ready, 2, timeoutMs) < 0 && errno != EINTR) break;
        char drained[64];
        while (read(childEndedPipe[0], drained, sizeof drained) > 0) {
        }
        if (linkOpen && (ready[1].revents & (POLLIN | POLLHUP | POLLERR))) linkOpen = readLink(link[0], pid, crashFolder, ending);
    }
    childPid = 0;
    if (linkOpen) readLink(link[0], pid, crashFolder, ending);  // a start reported just before the end
    close(link[0]);
    ending.signalled = WIFSIGNALED(status);
    ending.status = ending.signalled ? WTERMSIG(status) : WEXITSTATUS(status);
    ending.now = monotonicSeconds();
    ending.supervisorEnding = terminationAsked;
    return ending;
}

}  // namespace

std::optional<int> superviseApplication(char** argv) {
    if (const char* link = std::getenv(kSupervisedVariable)) {
        applicationLink = std::atoi(link);
        // Only this process speaks on the link; programs it starts (an update's restart) start afresh.
        fcntl(applicationLink, F_SETFD, FD_CLOEXEC);
        unsetenv(kSupervisedVariable);
        armCrashCapture(applicationLink);
        return std::nullopt;
    }

    installSupervisorSignals();
    const std::string crashFolder = crashFolderOf(dataDirectory());
    RestartBackoff backoff({1, 2, 60, 30});
    for (;;) {
        const std::optional<ChildEnding> ending = runApplication(argv, crashFolder, backoff);
        if (!ending) return 1;
        // A new version on trial that failed goes back to the previous version, which starts in this process.
        switchBackFailedTrial("/proc/self/exe", config::kVersion, {ending->signalled, ending->status, terminationAsked != 0}, argv);
        const SupervisorDecision decision = decideAfterEnding(*ending, backoff);
        say(decision.line);
        if (!decision.restartAfterSeconds || terminationAsked) return decision.exitCode;
        waitSeconds(*decision.restartAfterSeconds);
        if (terminationAsked) return decision.exitCode;
    }
}

void reportStarted() {
    if (applicationLink < 0) return;
    const auto started = LinkMessage::started;
    [[maybe_unused]] const auto sent = send(applicationLink, &started, 1, MSG_NOSIGNAL);
}

}  // namespace mossle
