// The time limit of a whole download: a fixed allowance plus the announced size at the slowest accepted rate.
#include <gtest/gtest.h>

#include "core/DownloadPace.h"

namespace mossle {
namespace {

// The limit is 30 s plus one second for every 16 KiB. For 777 KiB that is 30 + 48.6 = 78.6 s, so
// 78 s passes and 79.5 s does not; the message rounds up to 79.
TEST(DownloadPace, LimitsTheWholeDownloadByItsSize) {
    constexpr std::int64_t KiB = 1024;
    // Without an announced size the bytes received so far count. When both are known the larger
    // one does: 10 bytes announced but 160 KiB received gives 30 + 10 = 40 s, so 39 s is still in
    // time.
    struct Case {
        const char* name;
        std::optional<std::int64_t> announced;
        std::int64_t received;
        double elapsed;
        const char* errorPart;  // nullptr: still within the limit
    };
    const Case cases[] = {
        {"a package of 777 KiB at a good pace", 777 * KiB, 700 * KiB, 5, nullptr},
        {"777 KiB still coming at 78 s (limit 30 s + 48.6 s)", 777 * KiB, 10, 78, nullptr},
        {"777 KiB not there at 79 s", 777 * KiB, 10, 79.5, "超过了 79 秒的时间限制"},
        {"a trickle of a few bytes, no size announced", std::nullopt, 3, 31, "超过了 31 秒的时间限制"},
        {"a trickle of a few bytes within the allowance", std::nullopt, 3, 29, nullptr},
        {"no size announced, 1 MiB arrived in 90 s (limit 94 s)", std::nullopt, 1024 * KiB, 90, nullptr},
        {"no size announced, 1 MiB arrived in 95 s", std::nullopt, 1024 * KiB, 95, "超过了 94 秒"},
        {"an announced size of 0 takes the allowance only", 0, 0, 30.5, "超过了 30 秒"},
        {"more than announced arrives: the limit follows what arrived", 10, 160 * KiB, 39, nullptr},
    };
    for (const auto& c : cases) {
        const Status pace = checkDownloadPace(c.announced, c.received, c.elapsed);
        if (!c.errorPart) {
            EXPECT_TRUE(pace) << c.name << ": " << pace.error();
            continue;
        }
        ASSERT_FALSE(pace) << c.name;
        // Only the part with the limit is compared, so the rest of the message may change.
        EXPECT_NE(pace.error().find(c.errorPart), std::string::npos) << c.name << ": " << pace.error();
    }
}

}  // namespace
}  // namespace mossle
