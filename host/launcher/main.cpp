// bin/mossle: starts the installed program through the `current` link, and guards a freshly installed
// version on its first start. It lives beside the version folders, not in one of them, so a new version
// that cannot even start is still switched back.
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
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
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

// The candidate's first start: wait for its start-up mark (it ends the trial). If it ends without one, go
// back to the previous version at once; if it is still starting when the time is up, the next start
// decides.
int superviseTrial(const InstallTree& tree, TrialRecord record, int argc, char** argv) {
    record.launchedAt = nowSeconds();
    if (Status ok = tree.writeTrial(record); !ok) return report(ok.error());
    const fs::path program = tree.currentProgram();
    auto args = programArguments(program, argc, argv);
    const pid_t child = fork();
    if (child < 0) return report("无法启动新版本");
    if (child == 0) {
        execv(program.c_str(), args.data());
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStartupMarkLimitSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        const auto trial = tree.trial();
        if (!trial || trial->candidate != record.candidate) return 0;  // marked: it runs on without us
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "mossle: 新版本 %s 未能启动，退回 %s\n", record.candidate.c_str(), record.previous.c_str());
            if (Status back = tree.rollBack(); !back) return report(back.error());
            return runCurrent(tree, argc, argv);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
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
    const auto trial = tree.trial();
    switch (decideLaunch(trial, *current, nowSeconds())) {
        case LaunchStep::RunCurrent:
            return runCurrent(tree, argc, argv);
        case LaunchStep::ForgetTrialAndRunCurrent:
            tree.forgetTrial();
            return runCurrent(tree, argc, argv);
        case LaunchStep::SuperviseTrial:
            return superviseTrial(tree, *trial, argc, argv);
        case LaunchStep::RollBack:
            std::fprintf(stderr, "mossle: 新版本 %s 没有按时启动，退回 %s\n", trial->candidate.c_str(), trial->previous.c_str());
            if (Status back = tree.rollBack(); !back) return report(back.error());
            return runCurrent(tree, argc, argv);
    }
    return 1;
}
