/*
 * Builds a list of thread stacks for a process id by driving libdwfl through nested callbacks.
 * readProcessStacks lists the process's modules, attaches to it and starts the thread walk;
 * onThread adds an entry for a thread and starts its frame walk, and onFrame fills that entry with
 * what describe finds for the address. The callbacks share one Reading, passed through libdwfl as
 * an untyped pointer. Modules have to be reported before attaching, and attaching has to come
 * before the walk. Failures end up as text in a problem field, next to whatever was read before
 * them.
 */
#include "ProcessStacks.h"

#include <cxxabi.h>
#include <elfutils/libdwfl.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>

namespace mossle {

namespace {

// A name that does not demangle, such as a plain C function's, comes back unchanged. The demangler
// allocates its result with malloc, hence the deleter.
std::string demangled(const char* name) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> text(abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return status == 0 && text ? std::string(text.get()) : std::string(name);
}

// If the thread has already ended the file cannot be opened, and the name is empty.
std::string threadName(int pid, int tid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// Debug information is looked for on this machine only: a crash never waits on a download server.
class LocalDebugInfoOnly {
public:
    LocalDebugInfoOnly() {
        if (const char* urls = std::getenv("DEBUGINFOD_URLS")) saved_ = urls;
        setenv("DEBUGINFOD_URLS", "", 1);
    }
    ~LocalDebugInfoOnly() {
        if (saved_)
            setenv("DEBUGINFOD_URLS", saved_->c_str(), 1);
        else
            unsetenv("DEBUGINFOD_URLS");
    }

private:
    // Empty when the variable was not set, so that the destructor removes it again instead of
    // leaving it defined.
    std::optional<std::string> saved_;
};

struct Reading {
    Dwfl* dwfl = nullptr;
    int pid = 0;
    std::size_t maxFrames = 0;
    std::vector<ThreadStack> threads;
};

// Looks up function and line at the call, but reports offsets for pc itself. With a function at
// 0x1000 and a return address of 0x1005, the lookup uses 0x1004, finds offset 4 and adds the 1
// back, giving 5.
StackFrame describe(Dwfl* dwfl, Dwarf_Addr pc, bool activation) {
    StackFrame frame;
    frame.pc = pc;
    // A return address points after the call: the call itself is one byte before it.
    const Dwarf_Addr lookup = activation ? pc : pc - 1;
    Dwfl_Module* module = dwfl_addrmodule(dwfl, lookup);
    // An address outside every module keeps only its pc.
    if (!module) return frame;
    const char* file = nullptr;
    const char* name = dwfl_module_info(module, nullptr, nullptr, nullptr, nullptr, nullptr, &file, nullptr);
    frame.module = file ? file : name ? name : "";
    Dwarf_Addr inModule = lookup;
    if (dwfl_module_relocate_address(module, &inModule) >= 0) frame.moduleAddress = inModule + (pc - lookup);
    GElf_Off offset = 0;
    GElf_Sym symbol;
    if (const char* function = dwfl_module_addrinfo(module, lookup, &offset, &symbol, nullptr, nullptr, nullptr)) {
        frame.function = demangled(function);
        frame.offset = offset + (pc - lookup);
    }
    if (Dwfl_Line* line = dwfl_module_getsrc(module, lookup)) {
        int number = 0;
        if (const char* source = dwfl_lineinfo(line, nullptr, &number, nullptr, nullptr, nullptr)) {
            const char* slash = std::strrchr(source, '/');
            frame.source = std::string(slash ? slash + 1 : source) + ":" + std::to_string(number);
        }
    }
    return frame;
}

int onFrame(Dwfl_Frame* state, void* arg) {
    auto* reading = static_cast<Reading*>(arg);
    ThreadStack& thread = reading->threads.back();
    Dwarf_Addr pc = 0;
    bool activation = false;
    if (!dwfl_frame_pc(state, &pc, &activation)) {
        thread.problem = std::string("unwinding stopped: ") + dwfl_errmsg(-1);
        return DWARF_CB_ABORT;
    }
    StackFrame frame = describe(reading->dwfl, pc, activation);
    // The innermost frame is also an activation, simply because the thread was running there; only
    // a later one was interrupted by a signal.
    frame.resumedAfterSignal = activation && !thread.frames.empty();
    thread.frames.push_back(std::move(frame));
    // Checked after the push, so with a limit of 64 the 64th frame is kept and the walk ends
    // there.
    if (thread.frames.size() >= reading->maxFrames) {
        thread.problem = "cut at " + std::to_string(reading->maxFrames) + " frames";
        return DWARF_CB_ABORT;
    }
    return DWARF_CB_OK;
}

int onThread(Dwfl_Thread* handle, void* arg) {
    auto* reading = static_cast<Reading*>(arg);
    ThreadStack& thread = reading->threads.emplace_back();
    thread.threadId = dwfl_thread_tid(handle);
    thread.name = threadName(reading->pid, thread.threadId);
    // The end of a stack is reported as an error by some unwinders: only an error with no frame read counts.
    if (dwfl_thread_getframes(handle, onFrame, reading) == -1 && thread.frames.empty())
        thread.problem = std::string("not readable: ") + dwfl_errmsg(-1);
    // A thread that could not be read does not end the walk over the others.
    return DWARF_CB_OK;
}

}  // namespace

ProcessStacks readProcessStacks(int pid, std::size_t maxFramesPerThread) {
    ProcessStacks result;
    const LocalDebugInfoOnly localOnly;
    static char* debugInfoPath = nullptr;
    static const Dwfl_Callbacks callbacks = {
        .find_elf = dwfl_linux_proc_find_elf,
        .find_debuginfo = dwfl_standard_find_debuginfo,
        .section_address = nullptr,
        .debuginfo_path = &debugInfoPath,
    };
    std::unique_ptr<Dwfl, decltype(&dwfl_end)> dwfl(dwfl_begin(&callbacks), &dwfl_end);
    if (!dwfl) return {{}, std::string("libdw: ") + dwfl_errmsg(-1)};
    dwfl_report_begin(dwfl.get());
    // A positive result is an errno value, a negative one a libdwfl error; attaching below follows
    // the same convention.
    if (const int error = dwfl_linux_proc_report(dwfl.get(), pid); error != 0)
        return {{}, "the modules of the process could not be listed: " +
                        std::string(error > 0 ? std::strerror(error) : dwfl_errmsg(-1))};
    dwfl_report_end(dwfl.get(), nullptr, nullptr);
    if (const int error = dwfl_linux_proc_attach(dwfl.get(), pid, false); error != 0)
        return {{}, "the process could not be attached to: " +
                        std::string(error > 0 ? std::strerror(error) : dwfl_errmsg(-1))};
    Reading reading{dwfl.get(), pid, maxFramesPerThread, {}};
    // Threads read before an error are still returned, without a problem for the whole process.
    if (dwfl_getthreads(dwfl.get(), onThread, &reading) == -1 && reading.threads.empty())
        result.problem = std::string("the threads could not be listed: ") + dwfl_errmsg(-1);
    result.threads = std::move(reading.threads);
    // Freed before the trim below, which could not give back memory still in use. The frames hold
    // copies of their strings, so the result does not depend on it.
    dwfl.reset();
    // The modules' symbol tables were large; give the memory back to the system while the supervisor waits on.
    malloc_trim(0);
    return result;
}

}  // namespace mossle
