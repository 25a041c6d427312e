// What every game's rules are: plain state, free of nodes, that judges a
// press and moves on in steps of time, holding the score and the race clock.
// A mode node presses them, steps them once a frame and shows what the step
// did; a test drives them alone.
#pragma once

#include "design.h"

/// What a press did.
enum class Verdict {
    Ignored, // nothing happened
    Right,   // it scored
    Wrong,   // it lost the game
};

/// What one step did, for the mode node to show.
struct StepEvents {
    int Shifted = 0;     // rows the field moved on by: each time the lowest left and a new one came in on top
    bool Ticked = false; // the race clock ticked: its time bar moves
    bool Ended = false;  // the game ended without a wrong press: the clock ran out, or a frog was missed
};

/// What a mode node and its play scene read of the rules, whatever the press.
class PlayRules {
public:
    virtual ~PlayRules() = default;

    /// Advances the game by `dt` seconds.
    virtual StepEvents Step(float dt) = 0;
    virtual int Score() const = 0;
    /// Seconds left on the race clock; a game without one always has the whole race.
    virtual float LeftTime() const { return design::kRaceSeconds; }
    virtual bool IsOver() const = 0;
};

/// The rules of a game whose presses are `Press`: a tap's point, a basket.
template <class Press>
class GameRules : public PlayRules {
public:
    /// Once the game is over, every press is ignored.
    virtual Verdict Judge(const Press& press) = 0;
};

/// The timing both games share.
namespace rules {

/// Matches the engine's timers and actions, so a step that lands on a
/// period's end within rounding counts as reaching it.
constexpr float kTimeSlack = 1e-5f;

/// An arcade's first row takes a second; each speed-up takes a tenth off a
/// row's time, after every five seconds' worth of rows.
constexpr float kFirstRowTime = 1.0f;
constexpr float kSpeedUpAfter = 5.0f;
constexpr float kSpeedUp = 0.9f;

/// Where the arcades differ: the tap arcade speeds up on reaching five
/// seconds of rows, within rounding...
inline bool ReachedSpeedUp(float elapsed)
{
    return elapsed + kTimeSlack >= kSpeedUpAfter;
}
/// ...the sorting arcade only past them: exactly five is not yet.
inline bool PassedSpeedUp(float elapsed)
{
    return elapsed > kSpeedUpAfter;
}

} // namespace rules
