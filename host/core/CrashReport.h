#pragma once
// The text of a crash report: what ended the application, and every thread's stack with function names.
// Written by the supervisor after it has read the stacks of the crashed process; bounded in size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mossle {

struct StackFrame {
    std::uint64_t pc = 0;
    std::string function;           // demangled; empty when no symbol covers the address
    std::uint64_t offset = 0;       // from the start of the function
    std::string module;             // the file the code is in (its base name is shown)
    std::uint64_t moduleAddress = 0; // the address inside that file, for addr2line where no symbol names it
    std::string source;             // "file.cpp:123" where debug information has it
    bool resumedAfterSignal = false; // the frame a signal interrupted: the faulting code, above it the handler
};

struct ThreadStack {
    int threadId = 0;
    std::string name;
    std::vector<StackFrame> frames;
    std::string problem;  // why the stack could not be read (whole or in part); empty when it was
};

struct CrashFacts {
    int pid = 0;
    std::string program;
    std::string version;
    std::string time;  // when it crashed, as text
    int signal = 0;
    int code = 0;
    int senderPid = 0;
    std::uint64_t address = 0;
    int threadId = 0;  // the thread that took the signal
    std::vector<ThreadStack> threads;
    std::string stacksProblem;  // why no stacks could be read at all
};

inline constexpr std::size_t kCrashReportMaxBytes = 512 * 1024;

// The frames of the thread that took a signal from where it was interrupted: the frames of the fault handler
// and the signal trampoline above that are left out. Other threads' frames stay whole.
std::vector<StackFrame> framesFromInterruption(const std::vector<StackFrame>& frames);

// The report; threads that do not fit into `maxBytes` are left out with a note saying so.
std::string formatCrashReport(const CrashFacts& facts, std::size_t maxBytes = kCrashReportMaxBytes);

}  // namespace mossle
