// The steerable wall clock.
#include "gameclock.h"

namespace GameClock {
namespace {

time_t SystemTime()
{
    return time(nullptr);
}

Source current = SystemTime;

} // namespace

time_t Now()
{
    return current();
}

void SetSource(Source source)
{
    current = source ? source : SystemTime;
}

} // namespace GameClock
