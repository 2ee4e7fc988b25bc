// A page that stopped calling the host, told from one that is only quiet.
#include <gtest/gtest.h>

#include "core/PageSilence.h"

namespace mossle {
namespace {

TEST(PageSilence, HungOnceAfterTheLimitWithoutACall) {
    PageSilence silence(45);
    silence.loaded(10);
    EXPECT_FALSE(silence.hungAt(54.9));
    EXPECT_TRUE(silence.hungAt(55));
    EXPECT_FALSE(silence.hungAt(60));  // once per silence
    EXPECT_FALSE(silence.hungAt(200));
}

TEST(PageSilence, EveryCallStartsTheSilenceAgain) {
    PageSilence silence(45);
    silence.loaded(0);
    for (double t = 10; t <= 300; t += 10) {
        silence.heard(t);
        EXPECT_FALSE(silence.hungAt(t + 44)) << t;
    }
    EXPECT_TRUE(silence.hungAt(345));
}

TEST(PageSilence, NothingCountsBeforeTheLoadOrAfterTheRendererEnded) {
    PageSilence silence(45);
    silence.heard(0);  // a call before any load does not start a silence
    EXPECT_FALSE(silence.hungAt(1000));
    silence.loaded(1000);
    silence.unloaded();
    silence.heard(1001);
    EXPECT_FALSE(silence.hungAt(5000));
    silence.loaded(5000);  // the reloaded page counts afresh
    EXPECT_FALSE(silence.hungAt(5044));
    EXPECT_TRUE(silence.hungAt(5045));
}

TEST(PageSilence, HeardAgainAfterAHangCountsNothingUntilTheNextLoad) {
    PageSilence silence(45);
    silence.loaded(0);
    EXPECT_TRUE(silence.hungAt(50));
    silence.heard(51);  // a last call from the renderer being ended
    EXPECT_FALSE(silence.hungAt(200));
}

}  // namespace
}  // namespace mossle
