#pragma once
// How much an update package may unpack to. A small signed archive can still unpack to gigabytes (zeros
// compress to almost nothing, and a sparse entry costs nothing in the archive): the number of entries, each
// entry's size and the total are limited, sizes counted as they will appear (a sparse entry by its apparent
// size), and an entry that would leave the disk nearly full is refused before it is written.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Result.h"

namespace mossle {

struct UnpackLimits {
    std::size_t maxEntries = 10000;
    std::uint64_t maxEntryBytes = 512ULL << 20;
    std::uint64_t maxTotalBytes = 1ULL << 30;
    // What must stay free on the disk after an entry is written.
    std::uint64_t keepFreeBytes = 64ULL << 20;
};

class UnpackBudget {
public:
    explicit UnpackBudget(UnpackLimits limits = {}) : limits_(limits) {}

    // One more entry of `bytes` (its apparent size); `freeBytes` is what the disk has left, when known.
    Status admit(std::string_view entryPath, std::uint64_t bytes, std::optional<std::uint64_t> freeBytes);

    std::uint64_t totalBytes() const { return totalBytes_; }

private:
    UnpackLimits limits_;
    std::size_t entries_ = 0;
    std::uint64_t totalBytes_ = 0;
};

// "512 MiB", "1.5 GiB", "300 KiB", "12 B".
std::string formatBytes(std::uint64_t bytes);

}  // namespace mossle
