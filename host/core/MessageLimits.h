#pragma once
// Messages from pages are untrusted: before a message is parsed, its size and the nesting depth of its JSON
// are checked on the raw text (a JSON parser recurses once per level, so a deep enough text would overflow
// the stack). Error texts quote page input only in a shortened form.
#include <cstddef>
#include <string>
#include <string_view>

#include "Result.h"

namespace mossle {

inline constexpr std::size_t kMaxMessageBytes = 1024 * 1024;
inline constexpr std::size_t kMaxMessageDepth = 64;

// Fails when `bytes` exceeds the size limit.
Status checkMessageSize(std::size_t bytes);

// Fails when the JSON text nests arrays and objects more than kMaxMessageDepth levels deep. Brackets inside
// strings do not count; the text is not otherwise validated (the parser does that afterwards).
Status checkJsonDepth(std::string_view json);

// At most `limit` bytes of `text` (never cutting a UTF-8 sequence), marked as shortened when it was longer.
std::string shortenedForError(std::string_view text, std::size_t limit = 64);

}  // namespace mossle
