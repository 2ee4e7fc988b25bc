// bin/mossle: starts the installed program through the `current` link, and watches a freshly installed
// version's first start (see core/InstallTrial.h). It lives beside the version folders, not in one of them,
// so a new version that cannot even start is still switched back.
//
//   mossle [arguments…]        start Mossle (the arguments go to the program)
//   mossle --help | --version  run by the program at once, without the trial's watch
//   mossle --autostart on|off  write or remove the XDG autostart entry
//   mossle --uninstall         remove this per-user install (--purge: and the user's data)
//   mossle-launcher --installed VERSION PREFIX
//                              run by `cmake --install`: make VERSION current, write the menu entry
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/CommandLine.h"
#include "core/UserFolders.h"
#include "update/InstallerActions.h"
#include "update/InstallTree.h"
#include "update/Uninstaller.h"

namespace fs = std::filesystem;
using namespace mossle;

namespace {

// The application's own watch ends a start whose pet does not show in time; this one waits a little longer.
constexpr std::int64_t kLauncherGraceSeconds = 30;

std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

int report(const std::string& text) {
    std::fprintf(stderr, "mossle: %s\n", text.c_str());
    return 1;
}

std::vector<char*> programArguments(const fs::path& program, int argc, char** argv) {
    static std::string programText;
    programText = program.string();
    std::vector<char*> args{programText.data()};
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    return args;
}

int runCurrent(const InstallTree& tree, int argc, char** argv) {
    const fs::path program = tree.currentProgram();
    auto args = programArguments(program, argc, argv);
    execv(program.c_str(), args.data());
    return report("无法启动 " + program.string() + "：" + std::strerror(errno));
}

volatile sig_atomic_t watchedChild = 0;
volatile sig_atomic_t terminationAsked = 0;

void passSignalOn(int signal) {
    terminationAsked = 1;
    if (watchedChild > 0) ::kill(watchedChild, signal);
}

std::optional<TrialEnding> endingOf(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) != child) return std::nullopt;
    TrialEnding ending;
    ending.signalled = WIFSIGNALED(status);
    ending.status = ending.signalled ? WTERMSIG(status) : WEXITSTATUS(status);
    ending.terminationAsked = terminationAsked != 0;
    return ending;
}

// A start that hangs: asked to end, then ended.
void endChild(pid_t child) {
    ::kill(child, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(child, &status, WNOHANG) == child) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::kill(child, SIGKILL);
    waitpid(child, &status, 0);
}

int exitStatusOf(const TrialEnding& ending) { return ending.signalled ? 128 + ending.status : ending.status; }

int switchBack(const InstallTree& tree, const TrialRecord& record, const TrialJudgement& why, int argc, char** argv) {
    std::fprintf(stderr, "mossle: 新版本 %s %s，退回 %s\n", record.candidate.c_str(),
                 trialFailureText(why.failure.value_or(TrialFailure::Crashed), why.detail).c_str(), record.previous.c_str());
    if (Status back = tree.rollBack(why, nowSeconds()); !back) return report(back.error());
    return runCurrent(tree, argc, argv);
}

// The candidate's first start, watched until its trial is decided. The application and its supervisor judge
// what they see themselves (and switch back on their own); this watch covers what they cannot: a program that
// does not run at all, a supervisor that ends, and a start that hangs before anything else could see it.
int watchTrial(const InstallTree& tree, TrialRecord record, int argc, char** argv) {
    record.launchedAt = nowSeconds();
    record.readyAt.reset();
    if (Status ok = tree.writeTrial(record); !ok) return report(ok.error());
    const fs::path program = tree.currentProgram();
    auto args = programArguments(program, argc, argv);
    const pid_t child = fork();
    if (child < 0) return report("无法启动新版本");
    if (child == 0) {
        execv(program.c_str(), args.data());
        _exit(127);
    }
    watchedChild = child;
    struct sigaction action {};
    action.sa_handler = passSignalOn;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);

    const double startedAt = static_cast<double>(*record.launchedAt);
    while (true) {
        const auto trial = tree.trial();
        // Kept, or already switched back by its own supervisor: it runs on without us.
        if (!trial || trial->candidate != record.candidate) return 0;
        TrialObservation seen;
        seen.startedAt = startedAt;
        if (trial->readyAt && *trial->readyAt >= *record.launchedAt) seen.shownAt = static_cast<double>(*trial->readyAt);
        seen.ending = endingOf(child);
        seen.now = static_cast<double>(nowSeconds());
        const TrialJudgement judged = judgeTrial(seen, kReadyLimitSeconds + kLauncherGraceSeconds);
        switch (judged.verdict) {
            case TrialVerdict::Pending:
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                continue;
            case TrialVerdict::Healthy:
                return 0;
            case TrialVerdict::Interrupted: {
                // Ended without a fault before it was judged: the next start is watched as a first one again.
                TrialRecord again = *trial;
                again.launchedAt.reset();
                (void)tree.writeTrial(again);
                return exitStatusOf(*seen.ending);
            }
            case TrialVerdict::SwitchBack:
                if (!seen.ending) endChild(child);
                watchedChild = 0;
                return switchBack(tree, record, judged, argc, argv);
        }
    }
}

// Whatever started us may have left descriptors open (sockets, files of the program that restarts
// itself); the program starts with only the standard three.
void closeInheritedDescriptors() {
    if (close_range(3, ~0U, 0) == 0) return;
    std::vector<int> open;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", error)) open.push_back(std::atoi(entry.path().filename().c_str()));
    for (int fd : open)
        if (fd > 2) close(fd);
}

int runUninstall(const InstallTree& tree, bool purge) {
#if !MOSSLE_SELF_UPDATE
    (void)tree;
    (void)purge;
    return report("这个 Mossle 由系统的软件包管理器安装，请用它卸载（例如 sudo apt remove mossle）");
#else
    const UninstallRequest request{purge, dataDirectory(processEnvironment), autostartEntryPath(processEnvironment)};
    const auto done = uninstall(tree, request);
    if (!done) return report(done.error());
    for (const auto& path : done->removed) std::printf("已删除 %s\n", path.c_str());
    for (const auto& path : done->kept) std::printf("保留了 %s（里面还有别的文件）\n", path.c_str());
    if (done->dataKept) std::printf("你的设置和数据还在 %s（mossle --purge 会一并删除）\n", request.dataDirectory.c_str());
    std::printf("Mossle 已卸载。\n");
    return 0;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    closeInheritedDescriptors();
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) return report("找不到自身的位置");
    const InstallTree tree(self.parent_path());

    const auto line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!line) {
        report(line.error());
        return kUsageExitStatus;
    }
    switch (line->action) {
        case CommandAction::Autostart: {
            Status done = setAutostart(tree, line->autostartOn);
            if (!done) return report(done.error());
            return 0;
        }
        case CommandAction::Installed: {
            Status done = adoptInstalledVersion(tree, line->installedVersion, line->installedPrefix);
            if (!done) return report(done.error());
            return 0;
        }
        case CommandAction::Uninstall:
            return runUninstall(tree, line->purge);
        case CommandAction::Help:
        case CommandAction::Version:
        case CommandAction::Start:
            break;
    }

    const auto current = tree.currentVersion();
    if (!current) return report("安装不完整：" + (tree.root() / "current").string() + " 不存在");
    // The program prints these and exits at once: no trial to watch, and no reason to end one.
    if (line->action != CommandAction::Start) return runCurrent(tree, argc, argv);
    // A download or unpacking that a quit or a crash left behind (one still in use is held, and kept).
    tree.removeAbandonedTemporaries();
    const auto trial = tree.trial();
    switch (decideLaunch(trial, *current, nowSeconds())) {
        case LaunchStep::RunCurrent:
            return runCurrent(tree, argc, argv);
        case LaunchStep::ForgetTrialAndRunCurrent:
            tree.forgetTrial();
            return runCurrent(tree, argc, argv);
        case LaunchStep::SuperviseTrial:
            return watchTrial(tree, *trial, argc, argv);
        case LaunchStep::RollBack:
            return switchBack(tree, *trial, {TrialVerdict::SwitchBack, TrialFailure::Hung, ""}, argc, argv);
    }
    return 1;
}
