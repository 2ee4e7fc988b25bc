/*
 * Turns the facts of a crash into text: a head with the process and the signal, then one block per
 * thread. Each block is built whole before it is measured, so a thread is either complete or left
 * out. The thread that took the signal comes first, which makes it the last to fall to the size
 * limit, and its frames are cut to begin at the interrupted code.
 */
#include "CrashReport.h"

#include <algorithm>
#include <csignal>
#include <cstdio>

#include "SignalNames.h"

namespace mossle {

namespace {

// Padded to 16 digits so that the addresses of a stack line up: 0x1234 gives 0x0000000000001234.
std::string hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::string baseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Faults caused by the code itself carry the address it touched; signals sent by a process do not.
bool hasFaultAddress(int signal, int code) {
    // The kernel gives its own faults a positive si_code, while kill gives 0 and tgkill a negative
    // one. A SIGSEGV sent by kill therefore shows no address.
    return code > 0 && (signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE);
}

std::string frameLine(std::size_t index, const StackFrame& frame) {
    char number[16];
    std::snprintf(number, sizeof number, "  #%-3zu ", index);
    std::string line = number + hex(frame.pc) + " ";
    if (frame.function.empty()) {
        char address[40];
        std::snprintf(address, sizeof address, " + 0x%llx", static_cast<unsigned long long>(frame.moduleAddress));
        line += "??";
        if (!frame.module.empty()) return line + " (" + baseName(frame.module) + address + ")\n";
    } else {
        char offset[24];
        std::snprintf(offset, sizeof offset, " + 0x%llx", static_cast<unsigned long long>(frame.offset));
        line += frame.function + offset;
    }
    if (!frame.module.empty()) line += " (" + baseName(frame.module) + ")";
    if (!frame.source.empty()) line += " at " + frame.source;
    return line + "\n";
}

std::string threadText(const ThreadStack& thread, bool faulting) {
    std::string text = "thread " + std::to_string(thread.threadId) + " \"" + thread.name + "\"" +
                       (faulting ? " (took the signal)" : "") + "\n";
    // The numbering restarts after the cut, so #0 is the interrupted code and not the fault
    // handler.
    const std::vector<StackFrame> frames = faulting ? framesFromInterruption(thread.frames) : thread.frames;
    for (std::size_t i = 0; i < frames.size(); ++i) text += frameLine(i, frames[i]);
    if (!thread.problem.empty()) text += "  (" + thread.problem + ")\n";
    return text + "\n";
}

}  // namespace

std::vector<StackFrame> framesFromInterruption(const std::vector<StackFrame>& frames) {
    // A mark on the innermost frame does not count, as no handler frame stands above it. The min
    // keeps the start of the search valid for an empty list.
    const auto interrupted = std::find_if(frames.begin() + std::min<std::size_t>(1, frames.size()), frames.end(),
                                          [](const StackFrame& f) { return f.resumedAfterSignal; });
    if (interrupted == frames.end()) return frames;
    // The trampoline the kernel returns through from the handler, when the unwinder counts it as interrupted.
    const bool trampoline = interrupted->function == "__restore_rt" && interrupted + 1 != frames.end();
    // With handler, __restore_rt (marked), work, main, the result is work, main. A trampoline that
    // is the last frame is kept, so the result is not empty.
    return {trampoline ? interrupted + 1 : interrupted, frames.end()};
}

std::string formatCrashReport(const CrashFacts& facts, std::size_t maxBytes) {
    std::string head = "Mossle crash report\n";
    head += "version: " + facts.version + "\n";
    head += "time: " + facts.time + "\n";
    head += "process: " + std::to_string(facts.pid) + " (" + facts.program + ")\n";
    head += "signal: " + signalName(facts.signal) + " (" + signalCause(facts.signal, facts.code);
    if (facts.code <= 0 && facts.senderPid > 0) head += ", process " + std::to_string(facts.senderPid);
    head += ")";
    if (hasFaultAddress(facts.signal, facts.code)) head += " at address " + hex(facts.address);
    head += "\n";

    // May find nothing, for example when no stacks were read; each later use compares with end()
    // before it dereferences.
    const auto faulting = std::find_if(facts.threads.begin(), facts.threads.end(),
                                       [&](const ThreadStack& t) { return t.threadId == facts.threadId; });
    head += "thread that took the signal: " + std::to_string(facts.threadId);
    if (faulting != facts.threads.end()) head += " \"" + faulting->name + "\"";
    head += "\nthreads: " + std::to_string(facts.threads.size()) + "\n";
    if (!facts.stacksProblem.empty()) head += "stacks: not read (" + facts.stacksProblem + ")\n";
    head += "\n";

    // The faulting thread first, then the others in the order found (the main thread is the first).
    std::vector<const ThreadStack*> order;
    if (faulting != facts.threads.end()) order.push_back(&*faulting);
    // Threads are told apart by address, so the loop has to take them by reference: a copy would
    // never match and the faulting thread would be listed twice.
    for (const ThreadStack& thread : facts.threads)
        if (faulting == facts.threads.end() || &thread != &*faulting) order.push_back(&thread);

    std::string text = head;
    std::size_t left = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        std::string part = threadText(*order[i], order[i]->threadId == facts.threadId);
        // Room is kept for the closing note.
        if (text.size() + part.size() + 120 > maxBytes) {
            // The first block that does not fit ends the report, even if a later one is shorter.
            // Stopping at index 7 of 10 leaves 3 out.
            left = order.size() - i;
            break;
        }
        text += part;
    }
    if (left > 0) text += "(" + std::to_string(left) + " more threads left out: the report is limited to " +
                          std::to_string(maxBytes / 1024) + " KiB)\n";
    return text;
}

}  // namespace mossle
