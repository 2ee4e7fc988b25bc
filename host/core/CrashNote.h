#pragma once
// What a crashing application tells its supervisor from its fault handler, before it ends: one fixed-size
// record (no allocation, no pointers), sent as one message on the supervisor link.
#include <cstdint>

namespace mossle {

struct CrashNote {
    std::int32_t signal = 0;
    std::int32_t code = 0;           // the signal's si_code: what caused it
    std::int32_t senderPid = 0;      // for a signal sent by a process
    std::int32_t threadId = 0;       // the thread that took the signal
    std::uint64_t address = 0;       // the faulting address, for faults
    char version[32] = {};           // the crashed program's version, NUL-terminated
};

// What the application sends on its supervisor link, in the first byte of each message.
enum class LinkMessage : std::uint8_t {
    started = 1,  // it has started completely
    crashed = 2,  // a CrashNote follows; the application waits for one byte back before it ends
};

struct CrashMessage {
    LinkMessage kind = LinkMessage::crashed;
    CrashNote note;
};

}  // namespace mossle
