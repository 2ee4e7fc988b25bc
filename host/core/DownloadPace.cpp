/*
 * Gives a download a time limit that grows with its size, and fails it once that time has passed.
 */
#include "DownloadPace.h"

#include <algorithm>
#include <cmath>

namespace mossle {

double downloadTimeLimitSeconds(std::optional<std::int64_t> announcedBytes, std::int64_t receivedBytes,
                                const DownloadPaceLimits& limits) {
    // The larger size counts, so a download that outgrows its announcement still gains time. With
    // the default limits, 16 MiB gives 30 + 1024 = 1054 seconds.
    const std::int64_t bytes = std::max<std::int64_t>(announcedBytes.value_or(0), receivedBytes);
    return limits.allowanceSeconds + static_cast<double>(std::max<std::int64_t>(bytes, 0)) / limits.slowestBytesPerSecond;
}

Status checkDownloadPace(std::optional<std::int64_t> announcedBytes, std::int64_t receivedBytes, double elapsedSeconds,
                         const DownloadPaceLimits& limits) {
    const double limit = downloadTimeLimitSeconds(announcedBytes, receivedBytes, limits);
    if (elapsedSeconds <= limit) return okStatus();
    return fail("下载太慢，超过了 " + std::to_string(static_cast<long long>(std::ceil(limit))) + " 秒的时间限制");
}

}  // namespace mossle
