// The sorting game's rules as plain state, free of nodes and actions: the
// race's queue of five frogs and its clock, the arcade's scrolling column of
// six with its speed, and the score of each. A press is a basket: the type
// of frog it takes.
#pragma once

#include "frogkind.h"
#include "gamerules.h"

#include <array>
#include <functional>

/// Makes the frog that enters at the top of a column.
using FrogDraw = std::function<FrogKind::Face()>;

/// Five frogs standing still; each right press moves the queue down one
/// place. The clock runs from the start until it runs out or a press loses.
class Play2RaceRules : public GameRules<FrogKind::TYPE> {
public:
    static constexpr int kFrogs = 5;
    /// The clock's tick; the time bar shows the ticks left.
    static constexpr float kTick = 0.2f;
    static constexpr int kTicks = static_cast<int>(design::kRaceSeconds / kTick + 0.5f);
    using Column = std::array<FrogKind::Face, kFrogs>;

    Play2RaceRules(const Column& column, FrogDraw draw) : Frogs_(column), Draw_(std::move(draw)) {}

    /// Judges a press against the lowest frog. Once over, every press is
    /// ignored, so a game ends once and scores nothing after its end.
    Verdict Judge(const FrogKind::TYPE& type) override;
    /// Runs the clock by `dt` seconds: at most one tick a step.
    StepEvents Step(float dt) override;

    const Column& Frogs() const { return Frogs_; }
    /// The frog a press is judged against: always the lowest.
    int Lowest() const { return 0; }
    /// True until the first right press.
    bool First() const { return First_; }
    /// A press has lost the game.
    bool Lost() const { return Lost_; }
    bool IsOver() const override { return Lost_ || TicksLeft_ == 0; }
    int Score() const override { return Score_; }
    int TicksLeft() const { return TicksLeft_; }
    float LeftTime() const override { return static_cast<float>(TicksLeft_) * kTick; }

private:
    Column Frogs_;
    FrogDraw Draw_;
    bool First_ = true;
    bool Lost_ = false;
    int Score_ = 0;
    int TicksLeft_ = kTicks;
    float SinceTick_ = 0;
};

/// Six frogs scrolling down one row per Duration() seconds from the first
/// right press, faster once five seconds of rows are past
/// (rules::PassedSpeedUp). Caught frogs are hidden and always form a prefix
/// of the column; a row that ends with the lowest frog uncaught is a miss,
/// and the game is lost.
class Play2ArcadeRules : public GameRules<FrogKind::TYPE> {
public:
    static constexpr int kFrogs = 6;
    using Column = std::array<FrogKind::Face, kFrogs>;

    Play2ArcadeRules(const Column& column, FrogDraw draw) : Frogs_(column), Draw_(std::move(draw)) {}

    /// Judges a press against the lowest visible frog: a right one hides it
    /// (the first one starts the scroll), a wrong one ends the play; ignored
    /// after that or with none visible.
    Verdict Judge(const FrogKind::TYPE& type) override;
    /// Scrolls the column by `dt` seconds. A row's end shifts the column
    /// down, back at rest; a miss ends the game with the column a row down.
    StepEvents Step(float dt) override;

    /// How far the column stands below its place at rest.
    float Offset() const { return Offset_; }
    /// Index of the lowest visible frog, or -1.
    int Lowest() const { return Hidden_ < kFrogs ? Hidden_ : -1; }
    bool Visible(int i) const { return i >= Hidden_; }
    const Column& Frogs() const { return Frogs_; }
    /// Seconds the column takes for the row now scrolling.
    float Duration() const { return Duration_; }
    /// Seconds of rows since the last speed-up, the row now scrolling included.
    float Elapsed() const { return Elapsed_; }
    /// True until the first right press.
    bool First() const { return First_; }
    bool Playing() const { return Playing_; }
    bool IsOver() const override { return !Playing_; }
    int Score() const override { return Score_; }

private:
    void StartRow();

    Column Frogs_;
    FrogDraw Draw_;
    int Hidden_ = 0; // frogs 0 .. Hidden_ - 1 are caught
    float Duration_ = rules::kFirstRowTime;
    float Elapsed_ = 0;
    float RowTime_ = 0; // into the row now scrolling
    float Offset_ = 0;
    bool First_ = true;
    bool Playing_ = true;
    int Score_ = 0;
};
