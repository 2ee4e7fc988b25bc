// The wait before starting again something that keeps failing.
#include <gtest/gtest.h>

#include "core/RestartBackoff.h"

namespace mossle {
namespace {

// Walks the backoff through made-up clock times, reporting a start and then a fault, and compares
// the waits. The settings are the first wait, the factor, the longest wait and the run length that
// counts as healthy. From 0.5 s the doubling would give 64 s at the eighth fault, which the limit
// cuts to 60.
TEST(RestartBackoff, DoublesForQuickFaultsUpToTheLongestWait) {
    RestartBackoff backoff({0.5, 2, 60, 30});
    double now = 100;
    const double expected[] = {0.5, 1, 2, 4, 8, 16, 32, 60, 60};
    for (double wait : expected) {
        backoff.started(now);
        now += 1;  // dies a second after each start
        EXPECT_DOUBLE_EQ(backoff.delayAfterFault(now), wait);
        now += wait;
    }
    EXPECT_EQ(backoff.faultsInARow(), 9);
}

TEST(RestartBackoff, AHealthyRunStartsAfresh) {
    RestartBackoff backoff({1, 2, 60, 30});
    backoff.started(0);
    EXPECT_DOUBLE_EQ(backoff.delayAfterFault(5), 1);
    backoff.started(6);
    EXPECT_DOUBLE_EQ(backoff.delayAfterFault(7), 2);
    backoff.started(9);
    EXPECT_DOUBLE_EQ(backoff.delayAfterFault(38.9), 4);  // 29.9 s: not yet healthy
    backoff.started(43);
    // Without the reset this wait would be 8. The fault that ends the healthy run counts as the
    // first of a new row.
    EXPECT_DOUBLE_EQ(backoff.delayAfterFault(73), 1);  // 30 s: healthy
    EXPECT_EQ(backoff.faultsInARow(), 1);
}

TEST(RestartBackoff, AFaultBeforeAnyStartCountsAsQuick) {
    RestartBackoff backoff({1, 3, 10, 30});
    EXPECT_DOUBLE_EQ(backoff.delayAfterFault(0), 1);
    EXPECT_DOUBLE_EQ(backoff.delayAfterFault(0), 3);
    EXPECT_DOUBLE_EQ(backoff.delayAfterFault(0), 9);
    // 3 x 9 = 27 is cut to the limit of 10.
    EXPECT_DOUBLE_EQ(backoff.delayAfterFault(0), 10);
}

}  // namespace
}  // namespace mossle
