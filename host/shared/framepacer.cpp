#include "framepacer.h"

#include <algorithm>

namespace {
constexpr double kLongestStep = 0.1; // a stall (a dragged window, a hidden tab) is not one huge step
}

float FramePacer::take(double now, double interval)
{
    float step = float(std::min(kLongestStep, now - last_));
    last_ = now;
    due_ += interval;
    if (due_ <= now)
        due_ = now + interval;
    return step;
}
