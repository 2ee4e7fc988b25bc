// A page that stopped calling the host, told from one that is only quiet.
#include <gtest/gtest.h>

#include <limits>

#include "core/PageSilence.h"

namespace mossle {
namespace {

TEST(PageSilence, HungOnceAfterTheLimitWithoutACall) {
    PageSilence silence(45, 45);
    silence.loaded(10);
    EXPECT_FALSE(silence.hungAt(54.9));
    EXPECT_TRUE(silence.hungAt(55));
    EXPECT_FALSE(silence.hungAt(60));  // once per silence
    EXPECT_FALSE(silence.hungAt(200));
}

TEST(PageSilence, EveryCallStartsTheSilenceAgain) {
    PageSilence silence(45, 45);
    silence.loaded(0);
    for (double t = 10; t <= 300; t += 10) {
        silence.heard(t);
        EXPECT_FALSE(silence.hungAt(t + 44)) << t;
    }
    EXPECT_TRUE(silence.hungAt(345));
}

TEST(PageSilence, NothingCountsBeforeTheLoadOrAfterTheRendererEnded) {
    PageSilence silence(45, 45);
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
    PageSilence silence(45, 45);
    silence.loaded(0);
    EXPECT_TRUE(silence.hungAt(50));
    silence.heard(51);  // a last call from the renderer being ended
    EXPECT_FALSE(silence.hungAt(200));
}

// The hidden panel is quiet for hours once it has started; a load it never called the host after is cut off.
TEST(PageSilence, APageWithoutAQuietLimitIsHungOnlyWhenItNeverCalledAfterItsLoad) {
    const double forever = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        bool calledWhileLoading;
        bool calledAfterLoading;
        bool hung;
    };
    for (const Case& c : {Case{"called while loading", true, false, false}, Case{"called after loading", false, true, false},
                          Case{"never called", false, false, true}}) {
        PageSilence silence(forever, 30);
        silence.unloaded();  // the load starts
        if (c.calledWhileLoading) silence.heard(1);
        silence.loaded(2);
        if (c.calledAfterLoading) silence.heard(5);
        EXPECT_FALSE(silence.hungAt(31.9)) << c.what;
        EXPECT_EQ(silence.hungAt(1e6), c.hung) << c.what;
        EXPECT_EQ(silence.calledSinceLoad(), !c.hung) << c.what;
    }
}

TEST(PageSilence, TheFirstCallLimitCountsAfreshForEachLoad) {
    PageSilence silence(std::numeric_limits<double>::infinity(), 30);
    silence.heard(1);
    silence.loaded(2);
    EXPECT_FALSE(silence.hungAt(1000));
    silence.unloaded();  // the renderer ended; the reloaded page has not called yet
    silence.loaded(1001);
    EXPECT_FALSE(silence.hungAt(1030));
    EXPECT_TRUE(silence.hungAt(1031));
    EXPECT_EQ(silence.limitSeconds(), 30);
}

}  // namespace
}  // namespace mossle
