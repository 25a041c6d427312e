// The tap game's rules as plain state, free of nodes: the grid of frogs, the
// frog to tap next, how far the field has slid or scrolled, the race clock
// and the arcade speed. A mode node steps them once a frame and shows them.
#pragma once

#include "design.h"

#include "eng/geometry.h"

#include <functional>

/// A tile of the grid: row 0 at the bottom, column 0 on the left.
struct TapCell {
    int Row = -1;
    int Col = -1;
    bool operator==(const TapCell& o) const { return Row == o.Row && Col == o.Col; }
};

class CTapRules {
public:
    static constexpr int kRows = 6;
    static constexpr int kCols = 4;
    /// The side of a tile, in design units.
    static constexpr float kTile = design::kRow;
    /// A source of non-negative random numbers.
    using Random = std::function<long()>;

    enum class Verdict {
        Ignored, // off the grid, or addressing a row beyond it: nothing happens
        Right,   // the frog to tap: it scores
        Wrong,   // anything else: the game is lost
    };
    struct Judgement {
        Verdict Kind = Verdict::Ignored;
        TapCell Cell; // the tile judged
    };
    /// What a step changed, for the node to show.
    struct StepResult {
        int Shifted = 0;    // rows that left at the bottom (a new one came in at the top each time)
        bool Ended = false; // the game ended without a wrong tap
    };

    /// Row 0 empty, rows 1 to 5 each with one frog.
    explicit CTapRules(Random random);
    virtual ~CTapRules() = default;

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

    /// Judges a tap at `p` in the field's own coordinates (the field moves).
    Judgement Judge(const eng::Vec2& p);
    /// Advances the field and the clocks by `dt` seconds.
    StepResult Step(float dt)
    {
        Age_ += dt;
        return Advance(dt);
    }

    /// How far the field has moved down from its place at rest.
    virtual float Offset() const = 0;
    /// The grid row whose frog is to be tapped next.
    virtual int NextRow() const = 0;
    int Score() const { return Score_; }
    bool IsOver() const { return Over_; }

protected:
    /// Matches the engine's timers and actions, so a step that lands on a
    /// period's end within rounding counts as reaching it.
    static constexpr float kTimeSlack = 1e-5f;

    virtual StepResult Advance(float dt) = 0;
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

    /// Called on every clock tick before the time left is reduced.
    void SetOnTick(std::function<void()> onTick) { OnTick_ = std::move(onTick); }
    float LeftTime() const { return LeftTime_; }
    bool ClockRunning() const { return Running_; }
    /// Slides asked for and not yet finished.
    int Pending() const { return Pending_; }

    float Offset() const override;
    int NextRow() const override { return 1 + Pending_; }

private:
    StepResult Advance(float dt) override;
    void OnRight() override { ++Pending_; }
    void OnJudged() override { Running_ = true; }
    void OnLost() override { Running_ = false; }
    void Slide(float dt, StepResult& result);
    void Tick(float dt, StepResult& result);

    std::function<void()> OnTick_;
    float LeftTime_ = kTime;
    bool Running_ = false;
    float SinceTick_ = 0;
    int Pending_ = 0;
    float SlideTime_ = 0;
};

/// The arcade: still until the first right tap, then scrolling one row per
/// Duration() seconds, 10% faster each time 5 s of scrolling have passed; an
/// untapped frog scrolling out at the bottom ends the game.
class CArcadeRules : public CTapRules {
public:
    static constexpr float kFirstDuration = 1.0f;
    static constexpr float kSpeedUpAfter = 5.0f;
    static constexpr float kSpeedUp = 0.9f;

    explicit CArcadeRules(Random random) : CTapRules(std::move(random)) {}

    float Duration() const { return Duration_; }

    float Offset() const override;
    int NextRow() const override { return NextRow_; }

private:
    StepResult Advance(float dt) override;
    void OnRight() override;
    void OnLost() override { Scrolling_ = false; }
    void RowScrolled(StepResult& result);

    int NextRow_ = 1;
    float Duration_ = kFirstDuration;
    int TapCount_ = 0;
    bool Scrolling_ = false;
    float RowTime_ = 0; // into the row now scrolling
    float Elapsed_ = 0; // scrolled since the last speed-up
};
