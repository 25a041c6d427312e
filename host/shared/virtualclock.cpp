// The virtual wall clock: an epoch mark plus whole seconds of frames since it.
#include "virtualclock.h"

#include "gameclock.h"

namespace VirtualClock {
namespace {

constexpr int64_t kFramesPerSecond = 60;
int64_t frameCount = 0;
int64_t markEpoch = 0;
int64_t markFrame = 0;

time_t now()
{
    return time_t(markEpoch + (frameCount - markFrame) / kFramesPerSecond);
}

} // namespace

void install(int64_t epoch)
{
    frameCount = 0;
    set(epoch);
    GameClock::SetSource(now);
}

void tick()
{
    ++frameCount;
}

void set(int64_t epoch)
{
    markEpoch = epoch;
    markFrame = frameCount;
}

int64_t frames()
{
    return frameCount;
}

} // namespace VirtualClock
