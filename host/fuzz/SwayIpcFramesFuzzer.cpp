// sway's IPC frames as they arrive on the socket, in pieces of any size. However the bytes are cut, the
// reader hands out the same messages and the same end; a message it hands out is framed back to the bytes
// it came from.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/SwayIpcFrames.h"

using namespace mossle;

namespace {

struct Reading {
    std::vector<SwayMessage> messages;
    bool refused = false;
};

// Reads `stream` handed over in pieces of `piece` bytes (all at once for 0).
Reading readInPieces(std::string_view stream, std::size_t piece) {
    Reading reading;
    SwayFrameReader reader;
    std::size_t at = 0;
    do {
        const std::size_t length = piece == 0 ? stream.size() : std::min(piece, stream.size() - at);
        reader.append(stream.substr(at, length));
        at += length;
        while (true) {
            auto next = reader.next();
            if (!next) {
                reading.refused = true;
                return reading;
            }
            if (!*next) break;
            reading.messages.push_back(std::move(**next));
        }
    } while (at < stream.size());
    return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the piece size of the second reading.
    const std::size_t piece = 1 + data[0] % 17;
    const std::string_view stream = fuzzing::inputText(data + 1, size - 1);
    const Reading whole = readInPieces(stream, 0);
    const Reading cut = readInPieces(stream, piece);
    FUZZ_EXPECT(whole.refused == cut.refused && whole.messages.size() == cut.messages.size(),
                "read whole: " + std::to_string(whole.messages.size()) + " messages, read in pieces of " +
                    std::to_string(piece) + ": " + std::to_string(cut.messages.size()));
    std::string framed;
    for (std::size_t i = 0; i < whole.messages.size(); ++i) {
        FUZZ_EXPECT(whole.messages[i].type == cut.messages[i].type && whole.messages[i].payload == cut.messages[i].payload,
                    "message " + std::to_string(i) + " differs");
        framed += encodeSwayMessage(whole.messages[i].type, whole.messages[i].payload);
    }
    FUZZ_EXPECT(stream.starts_with(framed), "the messages do not frame back to the bytes they came from");
    return 0;
}
