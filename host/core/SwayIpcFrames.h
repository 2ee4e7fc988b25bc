#pragma once
// sway's IPC framing: the magic "i3-ipc", the payload's length and the message type (both 32-bit, in the
// machine's byte order), then the payload. Replies and events come in the same frame; an event's type has
// the high bit set. The reader takes bytes as they arrive from the socket and hands out whole messages.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Result.h"

namespace mossle {

inline constexpr std::uint32_t kSwayGetTree = 4;
inline constexpr std::uint32_t kSwaySubscribe = 2;
inline constexpr std::uint32_t kSwayEventBit = 0x80000000u;
// A frame longer than any tree the parser would take ends the connection.
inline constexpr std::size_t kMaxSwayFramePayload = 8 * 1024 * 1024;

struct SwayMessage {
    std::uint32_t type = 0;
    std::string payload;
};

std::string encodeSwayMessage(std::uint32_t type, std::string_view payload);

class SwayFrameReader {
public:
    // Adds received bytes.
    void append(std::string_view bytes) { buffer_.append(bytes); }
    // The next whole message, none while one is still incomplete, or an error for a stream that is not
    // sway's (wrong magic, a payload beyond the limit): the connection cannot be read any further then.
    Result<std::optional<SwayMessage>> next();

private:
    std::string buffer_;
};

}  // namespace mossle
