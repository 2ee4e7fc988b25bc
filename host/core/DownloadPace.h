#pragma once
// How long the download of an update package may take. A server that sends a byte now and then never trips
// the wait for the next piece, so the whole download has a time limit too: a fixed allowance for connecting
// plus the announced size at the slowest rate still accepted. Without an announced size the limit grows with
// what has arrived, which is the same floor on the rate.
#include <cstdint>
#include <optional>
#include <string>

#include "Result.h"

namespace mossle {

struct DownloadPaceLimits {
    double allowanceSeconds = 30;
    double slowestBytesPerSecond = 16 * 1024;
};

// The time limit of the whole download, in seconds from its start.
double downloadTimeLimitSeconds(std::optional<std::int64_t> announcedBytes, std::int64_t receivedBytes,
                                const DownloadPaceLimits& limits = {});

// Fails, with the text the user sees, once `elapsedSeconds` is past the limit.
Status checkDownloadPace(std::optional<std::int64_t> announcedBytes, std::int64_t receivedBytes, double elapsedSeconds,
                         const DownloadPaceLimits& limits = {});

}  // namespace mossle
