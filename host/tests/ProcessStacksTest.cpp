// Reading another process's stacks with libdw: every thread, named frames, and where a fault signal came in.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>

#include "core/CrashReport.h"
#include "shell/ProcessStacks.h"

// Outside any namespace and never inlined, so the frame carries exactly this name.
extern "C" __attribute__((noinline)) void mossleTestFaultingFunction(volatile int* target) { *target = 1; }
extern "C" __attribute__((noinline)) void mossleTestWaitingThread() {
    for (;;) pause();
}

namespace mossle {
namespace {

volatile int* volatile nowhere = nullptr;
int readyPipe = -1;

void waitInHandler(int) {
    const char inHandler = 'h';
    [[maybe_unused]] const auto written = write(readyPipe, &inHandler, 1);
    for (;;) pause();
}

bool hasFunction(const std::vector<StackFrame>& frames, const std::string& name) {
    return std::any_of(frames.begin(), frames.end(), [&](const StackFrame& f) { return f.function == name; });
}

TEST(ProcessStacks, EveryThreadWithNamedFramesTheFaultingOneFromWhereTheSignalCameIn) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        readyPipe = ready[1];
        struct sigaction action {};
        action.sa_handler = waitInHandler;
        sigemptyset(&action.sa_mask);
        sigaction(SIGSEGV, &action, nullptr);
        std::thread(mossleTestWaitingThread).detach();
        mossleTestFaultingFunction(nowhere);
        _exit(1);
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);  // the fault taken: the child waits in its handler
    close(ready[0]);

    const ProcessStacks stacks = readProcessStacks(child);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);

    ASSERT_EQ(stacks.problem, "");
    ASSERT_EQ(stacks.threads.size(), 2u);
    const ThreadStack& main = stacks.threads[0].threadId == child ? stacks.threads[0] : stacks.threads[1];
    const ThreadStack& other = stacks.threads[0].threadId == child ? stacks.threads[1] : stacks.threads[0];
    EXPECT_EQ(main.problem, "");
    // The handler's frames above the fault are left out: the report starts at the faulting function.
    const auto fromFault = framesFromInterruption(main.frames);
    ASSERT_FALSE(fromFault.empty());
    EXPECT_EQ(fromFault.front().function, "mossleTestFaultingFunction");
    EXPECT_TRUE(hasFunction(main.frames, "mossle::(anonymous namespace)::waitInHandler(int)"));
    EXPECT_NE(fromFault.front().module.find("mossle_core_tests"), std::string::npos) << fromFault.front().module;
    EXPECT_TRUE(hasFunction(other.frames, "mossleTestWaitingThread"));
}

TEST(ProcessStacks, AProcessThatCannotBeReadSaysWhy) {
    // Not a child of this process, and gone: nothing to attach to.
    const ProcessStacks stacks = readProcessStacks(999999999);
    EXPECT_TRUE(stacks.threads.empty());
    EXPECT_NE(stacks.problem, "");
}

}  // namespace
}  // namespace mossle
