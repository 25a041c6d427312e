// The steerable wall clock: a host's source replaces the C library's time.
#include <gtest/gtest.h>

#include "gameclock.h"

namespace {
time_t FixedEpoch()
{
    return 1700000000;
}
} // namespace

TEST(GameClock, HostSourceReplacesAndResetRestoresSystemTime)
{
    GameClock::SetSource(FixedEpoch);
    EXPECT_EQ(GameClock::Now(), 1700000000);
    GameClock::SetSource(nullptr);
    const time_t now = time(nullptr);
    EXPECT_LE(std::abs(static_cast<long>(GameClock::Now() - now)), 2);
}
