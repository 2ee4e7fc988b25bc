/*
 * Checks raw message text before it reaches the JSON parser, and shortens text for use in error
 * messages. The depth check is a single pass with a counter and two flags, so it does not recurse
 * itself.
 */
#include "MessageLimits.h"

namespace mossle {

Status checkMessageSize(std::size_t bytes) {
    if (bytes <= kMaxMessageBytes) return okStatus();
    return fail("message too large: " + std::to_string(bytes) + " bytes, the limit is " + std::to_string(kMaxMessageBytes));
}

Status checkJsonDepth(std::string_view json) {
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : json) {
        if (inString) {
            // An escaped character never ends the string: in "a\"[" the bracket is still text and
            // is not counted.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                // The 64th open level passes, the 65th fails at once.
                if (++depth > kMaxMessageDepth)
                    return fail("message nested too deeply: more than " + std::to_string(kMaxMessageDepth) + " levels");
                break;
            case ']':
            case '}':
                // A stray closing bracket stays at zero; the unsigned count would otherwise wrap
                // to a huge depth.
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return okStatus();
}

std::string shortenedForError(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);
    // text[cut] is the first byte dropped. With limit 64 and a three-byte character at bytes 63 to
    // 65, cut moves back to 63 and the whole character goes.
    std::size_t cut = limit;
    // Step back over continuation bytes (10xxxxxx) so a multi-byte character is never split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "… (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace mossle
