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

} // namespace

Verdict Play2RaceRules::Judge(const FrogKind::TYPE& type)
{
    if (IsOver())
        return Verdict::Ignored;
    if (Frogs_[0].Type != type) {
        Lost_ = true;
        return Verdict::Wrong;
    }
    First_ = false;
    ShiftDown(Frogs_, Draw_);
    ++Score_;
    return Verdict::Right;
}

StepEvents Play2RaceRules::Step(float dt)
{
    StepEvents events;
    if (IsOver())
        return events;
    // At most one tick a frame, the remainder carried over.
    SinceTick_ += dt;
    if (!(SinceTick_ >= kTick))
        return events;
    SinceTick_ -= kTick;
    events.Ticked = true;
    events.Ended = --TicksLeft_ == 0;
    return events;
}

Verdict Play2ArcadeRules::Judge(const FrogKind::TYPE& type)
{
    const int lowest = Lowest();
    if (!Playing_ || lowest < 0)
        return Verdict::Ignored;
    if (Frogs_[lowest].Type != type) {
        Playing_ = false;
        return Verdict::Wrong;
    }
    ++Hidden_;
    ++Score_;
    if (First_) {
        First_ = false;
        StartRow();
    }
    return Verdict::Right;
}

StepEvents Play2ArcadeRules::Step(float dt)
{
    StepEvents events;
    if (First_ || !Playing_)
        return events;
    RowTime_ += dt;
    // A row that lands on its end within rounding has reached it, so a row
    // of 1 s takes 60 frames of 1/60 s.
    const bool rowEnds = RowTime_ + rules::kTimeSlack >= Duration_;
    Offset_ = design::kRow * (rowEnds ? 1.0f : RowTime_ / Duration_);
    if (!rowEnds)
        return events;
    if (Hidden_ == 0) {
        // The lowest frog went a row below the catch line uncaught.
        Playing_ = false;
        events.Ended = true;
        return events;
    }
    // The pictures move down a row and so does the hidden prefix's end: the
    // frog that was lowest-visible keeps showing in its new place, where the
    // column stood a moment before.
    ShiftDown(Frogs_, Draw_);
    --Hidden_;
    Offset_ = 0;
    StartRow();
    events.Shifted = 1;
    return events;
}

// A row's time counts from the next step: what the step that ended the last
// row had left over is dropped, as the engine drops it between two actions.
void Play2ArcadeRules::StartRow()
{
    RowTime_ = 0;
    Elapsed_ += Duration_;
    if (rules::PassedSpeedUp(Elapsed_)) {
        Elapsed_ -= rules::kSpeedUpAfter;
        Duration_ *= rules::kSpeedUp;
    }
}
