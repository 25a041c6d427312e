// The sorting game's race queue and clock, and the arcade column.
#include "play2rules.h"

namespace {

/// Every frog takes the picture of the one above; a new frog enters on top.
template <size_t N>
void ShiftDown(std::array<FrogKind::Face, N>& frogs, const FrogDraw& draw)
{
    for (size_t i = 0; i + 1 < N; ++i)
        frogs[i] = frogs[i + 1];
    frogs[N - 1] = draw();
}

// Matches the engine's actions: a row that lands on its end within rounding
// has reached it, so a row of 1 s takes 60 frames of 1/60 s.
constexpr float kTimeSlack = 1e-5f;

} // namespace

Play2Catch Play2RaceRules::Catch(FrogKind::TYPE type)
{
    if (IsOver())
        return kIgnored;
    if (Frogs_[0].Type != type) {
        Lost_ = true;
        return kWrong;
    }
    First_ = false;
    ShiftDown(Frogs_, Draw_);
    ++Score_;
    return kCaught;
}

bool Play2RaceRules::Step(float dt)
{
    if (IsOver())
        return false;
    // At most one tick a frame, the remainder carried over.
    SinceTick_ += dt;
    if (!(SinceTick_ >= kTick))
        return false;
    SinceTick_ -= kTick;
    return --TicksLeft_ == 0;
}

Play2ArcadeRules::Verdict Play2ArcadeRules::Catch(FrogKind::TYPE type)
{
    const int lowest = Lowest();
    if (!Playing_ || lowest < 0)
        return {kIgnored, -1};
    if (Frogs_[lowest].Type != type) {
        Playing_ = false;
        return {kWrong, lowest};
    }
    ++Hidden_;
    ++Score_;
    if (First_) {
        First_ = false;
        StartRow();
    }
    return {kCaught, lowest};
}

Play2ArcadeRules::StepResult Play2ArcadeRules::Step(float dt)
{
    StepResult result;
    if (First_ || !Playing_)
        return result;
    RowTime_ += dt;
    const bool rowEnds = RowTime_ + kTimeSlack >= Duration_;
    Offset_ = design::kRow * (rowEnds ? 1.0f : RowTime_ / Duration_);
    if (!rowEnds)
        return result;
    if (Hidden_ == 0) {
        // The lowest frog went a row below the catch line uncaught.
        Playing_ = false;
        result.Missed = true;
        return result;
    }
    // The pictures move down a row and so does the hidden prefix's end: the
    // frog that was lowest-visible keeps showing in its new place, where the
    // column stood a moment before.
    ShiftDown(Frogs_, Draw_);
    --Hidden_;
    Offset_ = 0;
    StartRow();
    result.Shifted = true;
    return result;
}

// A row's time counts from the next step: what the step that ended the last
// row had left over is dropped, as the engine drops it between two actions.
void Play2ArcadeRules::StartRow()
{
    RowTime_ = 0;
    Elapsed_ += Duration_;
    if (Elapsed_ > kSpeedUpAfter) { // exactly five is not yet
        Elapsed_ -= kSpeedUpAfter;
        Duration_ *= kSpeedUp;
    }
}
