/*
 * Builds and splits length-prefixed frames. next() works on the front of the one buffer that
 * append() fills and removes a frame only once it is whole, so a caller repeats next() until it
 * gives none.
 */
#include "SwayIpcFrames.h"

#include <algorithm>
#include <cstring>

namespace mossle {

namespace {

constexpr std::string_view kMagic = "i3-ipc";
// 6 bytes of magic and two 32-bit numbers make 14.
constexpr std::size_t kHeaderBytes = kMagic.size() + 8;

}  // namespace

std::string encodeSwayMessage(std::uint32_t type, std::string_view payload) {
    std::string frame(kMagic);
    const auto length = static_cast<std::uint32_t>(payload.size());
    frame.append(reinterpret_cast<const char*>(&length), sizeof length);
    frame.append(reinterpret_cast<const char*>(&type), sizeof type);
    frame.append(payload);
    return frame;
}

Result<std::optional<SwayMessage>> SwayFrameReader::next() {
    // Compares only the bytes that have arrived, so a wrong start is refused before a full header
    // is there.
    const std::size_t magicBytes = std::min(buffer_.size(), kMagic.size());
    if (std::string_view(buffer_).substr(0, magicBytes) != kMagic.substr(0, magicBytes)) return fail("not a sway IPC frame");
    if (buffer_.size() < kHeaderBytes) return std::optional<SwayMessage>{};
    std::uint32_t length = 0, type = 0;
    std::memcpy(&length, buffer_.data() + kMagic.size(), sizeof length);
    std::memcpy(&type, buffer_.data() + kMagic.size() + 4, sizeof type);
    // Checked before waiting for the payload; otherwise a claimed length near 4 GiB would keep the
    // buffer growing.
    if (length > kMaxSwayFramePayload) return fail("sway IPC frame too large");
    if (buffer_.size() < kHeaderBytes + length) return std::optional<SwayMessage>{};
    SwayMessage message{type, buffer_.substr(kHeaderBytes, length)};
    buffer_.erase(0, kHeaderBytes + length);
    return std::optional<SwayMessage>(std::move(message));
}

}  // namespace mossle
