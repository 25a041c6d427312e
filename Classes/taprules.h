// The tap game's rules as plain state, free of nodes: the grid of frogs, the
// frog to tap next, how far the field has slid or scrolled, the race clock
// and the arcade speed. A press is a tap's point in the field's own
// coordinates (the field moves).
#pragma once

#include "gamerules.h"

#include "eng/geometry.h"

#include <functional>

/// A tile of the grid: row 0 at the bottom, column 0 on the left.
struct TapCell {
    int Row = -1;
    int Col = -1;
    bool operator==(const TapCell& o) const { return Row == o.Row && Col == o.Col; }
};

class CTapRules : public GameRules<eng::Vec2> {
public:
    static constexpr int kRows = 6;
    static constexpr int kCols = 4;
    /// The side of a tile, in design units.
    static constexpr float kTile = design::kRow;
    /// A source of non-negative random numbers.
    using Random = std::function<long()>;

    /// Row 0 empty, rows 1 to 5 each with one frog.
    explicit CTapRules(Random random);

    /// The tile under a point in the field's own coordinates; a row or column
    /// of -1 for points off the grid (such as x = 760, the right edge).
    static TapCell CellAt(const eng::Vec2& p);
    /// 0 for an empty tile, else the frog's kind, 1 to 8.
    int Frog(int row, int col) const { return Grid_[row][col]; }
    /// The column of the row's frog, or -1 in an empty row.
    int FrogColumn(int row) const;

    /// A first tap this soon after the game began that would lose is
    /// ignored: it may be a second tap on the button of the dialog that just
    /// closed, not a tap aimed at the new field.
    static constexpr float kSettleTime = 0.5f;

    /// The frog to tap is right and anything else on the grid wrong; off the
    /// grid, or addressing a row beyond it, nothing happens.
    Verdict Judge(const eng::Vec2& p) override;
    /// The tile the last judged tap was judged on.
    TapCell Judged() const { return Judged_; }
    /// Advances the field and the clocks by `dt` seconds.
    StepEvents Step(float dt) override
    {
        Age_ += dt;
        return Advance(dt);
    }

    /// How far the field has moved down from its place at rest.
    virtual float Offset() const = 0;
    /// The grid row whose frog is to be tapped next.
    virtual int NextRow() const = 0;
    int Score() const override { return Score_; }
    bool IsOver() const override { return Over_; }

protected:
    virtual StepEvents Advance(float dt) = 0;
    /// The mode's reaction to a right tap on the next frog.
    virtual void OnRight() = 0;
    /// The mode's reaction to the first judged tap and to a lost game.
    virtual void OnJudged() {}
    virtual void OnLost() {}
    /// Row 0 leaves, every row drops by one, a new row 5 comes in.
    void Shift();

    bool Over_ = false;

private:
    void FillRow(int row);
    static bool InBand(const eng::Vec2& p, int row);

    Random Random_;
    int Grid_[kRows][kCols] = {};
    TapCell Judged_;
    int Score_ = 0;
    float Age_ = 0; // seconds stepped since the game began
};

/// The race: 30 s from the first judged tap; each right tap slides the field
/// one row down in 0.1 s, slides queueing behind each other.
class CRaceRules : public CTapRules {
public:
    static constexpr float kTime = design::kRaceSeconds;
    static constexpr float kTick = 0.1f;
    static constexpr float kSlideTime = 0.1f;

    explicit CRaceRules(Random random) : CTapRules(std::move(random)) {}

    float LeftTime() const override { return LeftTime_; }
    /// The time left as the last tick found it, before it took its tenth
    /// off: the time bar trails the clock by a tick.
    float LeftAtTick() const { return LeftAtTick_; }
    bool ClockRunning() const { return Running_; }
    /// Slides asked for and not yet finished.
    int Pending() const { return Pending_; }

    float Offset() const override;
    int NextRow() const override { return 1 + Pending_; }

private:
    StepEvents Advance(float dt) override;
    void OnRight() override { ++Pending_; }
    void OnJudged() override { Running_ = true; }
    void OnLost() override { Running_ = false; }
    void Slide(float dt, StepEvents& events);
    void Tick(float dt, StepEvents& events);

    float LeftTime_ = kTime;
    float LeftAtTick_ = kTime;
    bool Running_ = false;
    float SinceTick_ = 0;
    int Pending_ = 0;
    float SlideTime_ = 0;
};

/// The arcade: still until the first right tap, then scrolling one row per
/// Duration() seconds, 10% faster each time 5 s of scrolling are reached
/// (rules::ReachedSpeedUp); an untapped frog scrolling out at the bottom ends
/// the game.
class CArcadeRules : public CTapRules {
public:
    explicit CArcadeRules(Random random) : CTapRules(std::move(random)) {}

    float Duration() const { return Duration_; }

    float Offset() const override;
    int NextRow() const override { return NextRow_; }

private:
    StepEvents Advance(float dt) override;
    void OnRight() override;
    void OnLost() override { Scrolling_ = false; }
    void RowScrolled(StepEvents& events);

    int NextRow_ = 1;
    float Duration_ = rules::kFirstRowTime;
    int TapCount_ = 0;
    bool Scrolling_ = false;
    float RowTime_ = 0; // into the row now scrolling
    float Elapsed_ = 0; // scrolled since the last speed-up
};
