#pragma once
// Every thread's stack of another process with function names, read from outside with elfutils' libdw: it
// stops each thread with ptrace in turn, unwinds it with the call frame information of each loaded module
// (frame pointers where there is none) and names addresses from the modules' symbol tables, with source
// lines where debug information is installed. The reader must be allowed to trace the process (its parent
// is).
#include <cstddef>
#include <string>
#include <vector>

#include "core/CrashReport.h"

namespace mossle {

struct ProcessStacks {
    std::vector<ThreadStack> threads;
    std::string problem;  // why nothing could be read; empty otherwise
};

ProcessStacks readProcessStacks(int pid, std::size_t maxFramesPerThread = 64);

}  // namespace mossle
