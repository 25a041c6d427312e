// The sorting game's race queue and arcade column.
#include "play2rules.h"

namespace {

/// Every frog takes the picture of the one above; a new frog enters on top.
template <size_t N>
void ShiftDown(std::array<CFrog::Face, N>& frogs, const FrogDraw& draw)
{
    for (size_t i = 0; i + 1 < N; ++i)
        frogs[i] = frogs[i + 1];
    frogs[N - 1] = draw();
}

// A speed-up after every five seconds' worth of steps; exactly five is not yet.
constexpr float kSpeedUpAfter = 5.0f;
constexpr float kSpeedUp = 0.9f;

} // namespace

Play2Catch Play2RaceRules::Catch(CFrog::TYPE type)
{
    if (Lost_)
        return kIgnored;
    if (Frogs_[0].Type != type) {
        Lost_ = true;
        return kWrong;
    }
    First_ = false;
    ShiftDown(Frogs_, Draw_);
    return kCaught;
}

Play2ArcadeRules::Verdict Play2ArcadeRules::Catch(CFrog::TYPE type)
{
    const int lowest = Lowest();
    if (!Playing_ || lowest < 0)
        return {kIgnored, -1};
    if (Frogs_[lowest].Type != type) {
        Playing_ = false;
        return {kWrong, lowest};
    }
    ++Hidden_;
    return {kCaught, lowest};
}

Play2ArcadeRules::Step Play2ArcadeRules::Fall(float nodeY)
{
    if (Hidden_ == 0) {
        Playing_ = false;
        return kMiss;
    }
    Elapsed_ += Duration_;
    if (Elapsed_ > kSpeedUpAfter) {
        Elapsed_ -= kSpeedUpAfter;
        Duration_ *= kSpeedUp;
    }
    if (First_) {
        First_ = false;
        BaseY_ = nodeY;
        return kStart;
    }
    // The pictures move down a row and so does the hidden prefix's end: the
    // frog that was lowest-visible keeps showing in its new place.
    ShiftDown(Frogs_, Draw_);
    --Hidden_;
    return kShift;
}
