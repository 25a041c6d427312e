// The rate limit on a virtual clock: a burst, then the refill rate, each key on its own.
#include <gtest/gtest.h>

#include "ratelimit.h"

namespace {

TEST(RateLimit, ABurstThenTheRateForEachKeyOnItsOwn)
{
    double now = 1000;
    RateLimit limit(3, 6, [&] { return now; }); // 3 at once, then one every 10 s
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(limit.allow("a")) << i;
    EXPECT_FALSE(limit.allow("a"));
    EXPECT_TRUE(limit.allow("b"));
    now += 9.9;
    EXPECT_FALSE(limit.allow("a"));
    now += 0.2;
    EXPECT_TRUE(limit.allow("a"));
    EXPECT_FALSE(limit.allow("a"));
    // A long quiet time fills the bucket up to the burst, no more.
    now += 3600;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(limit.allow("a")) << i;
    EXPECT_FALSE(limit.allow("a"));
}

TEST(RateLimit, AClockThatGoesBackGivesNothing)
{
    double now = 1000;
    RateLimit limit(1, 60, [&] { return now; });
    EXPECT_TRUE(limit.allow("a"));
    now -= 500;
    EXPECT_FALSE(limit.allow("a"));
}

} // namespace
