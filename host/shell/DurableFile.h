#pragma once
#include <optional>
#include <string>

#include "core/Result.h"

namespace mossle {

// Replaces a file's content so that a crash or a power loss at any moment leaves either the old content or
// the new one: the new text goes to a temporary file in the same folder, is flushed to the disk, and is
// renamed over the old file; then the folder itself is flushed.
Status writeFileDurably(const std::string& path, const std::string& text);

// Renames `from` to `to` (replacing `to`) and flushes the folder, so the new name survives a power loss.
Status renameDurably(const std::string& from, const std::string& to);

// The whole file; none when it does not exist.
Result<std::optional<std::string>> readWholeFile(const std::string& path, std::size_t limit);

}  // namespace mossle
