// Window-change notices passed on at most once per interval, always with one after the last change.
#include <gtest/gtest.h>

#include <vector>

#include "core/ChangeThrottle.h"

namespace mossle {
namespace {

// Feeds changes at the given times (ms), firing held-back reports when they fall due; answers the report times.
std::vector<double> reports(const std::vector<double>& changes, double until) {
    ChangeThrottle throttle(15);
    std::vector<double> sent;
    std::size_t next = 0;
    for (double now = 0; now <= until; now += 1) {
        if (throttle.due(now)) sent.push_back(now);
        while (next < changes.size() && changes[next] <= now) {
            if (throttle.changed(now)) sent.push_back(now);
            ++next;
        }
    }
    return sent;
}

TEST(ChangeThrottle, ReportsTheFirstChangeAtOnce) { EXPECT_EQ(reports({3}, 100), (std::vector<double>{3})); }

TEST(ChangeThrottle, SpreadChangesAreEachReported) {
    EXPECT_EQ(reports({0, 20, 40}, 100), (std::vector<double>{0, 20, 40}));
}

TEST(ChangeThrottle, ABurstGivesOneReportPerIntervalAndOneAfterItsLastChange) {
    // A window dragged about: a change every 4 ms for 50 ms.
    std::vector<double> burst;
    for (double t = 0; t <= 50; t += 4) burst.push_back(t);
    EXPECT_EQ(reports(burst, 200), (std::vector<double>{0, 15, 30, 45, 60}));
}

TEST(ChangeThrottle, NothingHeldWithoutChanges) {
    ChangeThrottle throttle(15);
    EXPECT_FALSE(throttle.heldUntil());
    EXPECT_FALSE(throttle.due(100));
    EXPECT_TRUE(throttle.changed(100));
    EXPECT_FALSE(throttle.changed(101));
    EXPECT_EQ(throttle.heldUntil(), 115);
    EXPECT_FALSE(throttle.due(114));
    EXPECT_TRUE(throttle.due(115));
    EXPECT_FALSE(throttle.heldUntil());
}

}  // namespace
}  // namespace mossle
