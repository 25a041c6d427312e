// The tap game's rules: judging taps and stepping the field and the clocks.
#include "taprules.h"

#include <algorithm>
#include <cassert>

// Decides each tap against the one row that NextRow() names, and moves the grid on as time passes.
// A right tap raises the score and tells the mode through OnRight; rows leave later, in Step,
// through Shift, which also brings in the new row. Once Over_ is set, Judge and both Step methods
// change nothing more. Row 0 is left empty at the start, so the first frog to tap stands in row 1.
CTapRules::CTapRules(Random random) : Random_(std::move(random))
{
    assert(Random_ && "the rules need a random source");
    for (int row = 1; row < kRows; ++row)
        FillRow(row);
}

// Negative values are refused before the division, since truncation would turn -50 into column 0.
// With tiles of 190, (200, 400) is column 1, row 2.
TapCell CTapRules::CellAt(const eng::Vec2& p)
{
    if (p.x < 0 || p.y < 0)
        return {};
    const int col = static_cast<int>(p.x) / static_cast<int>(kTile);
    const int row = static_cast<int>(p.y) / static_cast<int>(kTile);
    if (col >= kCols || row >= kRows)
        return {};
    return {row, col};
}

int CTapRules::FrogColumn(int row) const
{
    for (int col = 0; col < kCols; ++col)
        if (Grid_[row][col] != 0)
            return col;
    return -1;
}

Verdict CTapRules::Judge(const eng::Vec2& p)
{
    const TapCell cell = CellAt(p);
    const int next = NextRow();
    // Off the grid, or ahead of the rows there are: nothing to judge.
    if (Over_ || cell.Row < 0 || next < 0 || next >= kRows)
        return Verdict::Ignored;
    const bool right = InBand(p, next) && Grid_[next][cell.Col] != 0;
    if (!right && Score_ == 0 && Age_ + rules::kTimeSlack < kSettleTime)
        return Verdict::Ignored;
    OnJudged();
    if (!right) {
        Judged_ = cell;
        Over_ = true;
        OnLost();
        return Verdict::Wrong;
    }
    Judged_ = {next, cell.Col};
    ++Score_;
    OnRight();
    return Verdict::Right;
}

void CTapRules::Shift()
{
    int* cells = &Grid_[0][0];
    std::copy(cells + kCols, cells + kRows * kCols, cells);
    FillRow(kRows - 1);
}

void CTapRules::FillRow(int row)
{
    const long frogCol = Random_() % kCols;
    for (int col = 0; col < kCols; ++col)
        Grid_[row][col] = col == frogCol ? static_cast<int>(Random_() % 8 + 1) : 0;
}

// The row's band, edges included, in the field's own coordinates.
bool CTapRules::InBand(const eng::Vec2& p, int row)
{
    return p.y >= kTile * row && p.y <= kTile * (row + 1) && p.x >= 0 && p.x <= kTile * kCols;
}

StepEvents CRaceRules::Advance(float dt)
{
    StepEvents events;
    if (Over_)
        return events;
    Slide(dt, events);
    Tick(dt, events);
    return events;
}

float CRaceRules::Offset() const
{
    return Pending_ > 0 ? kTile * std::clamp(SlideTime_ / kSlideTime, 0.0f, 1.0f) : 0;
}

void CRaceRules::Slide(float dt, StepEvents& events)
{
    if (Pending_ == 0)
        return;
    SlideTime_ += dt;
    while (Pending_ > 0 && SlideTime_ + rules::kTimeSlack >= kSlideTime) {
        SlideTime_ -= kSlideTime;
        --Pending_;
        Shift();
        ++events.Shifted;
    }
    if (Pending_ == 0)
        SlideTime_ = 0;
}

void CRaceRules::Tick(float dt, StepEvents& events)
{
    if (!Running_)
        return;
    SinceTick_ += dt;
    if (SinceTick_ + rules::kTimeSlack < kTick)
        return;
    events.Ticked = true;
    LeftAtTick_ = LeftTime_;
    LeftTime_ -= SinceTick_;
    SinceTick_ = 0;
    if (!(LeftTime_ <= 0))
        return;
    LeftTime_ = 0;
    Running_ = false;
    Over_ = true;
    events.Ended = true;
}

void CArcadeRules::OnRight()
{
    ++NextRow_;
    if (TapCount_++ == 0)
        Scrolling_ = true;
}

StepEvents CArcadeRules::Advance(float dt)
{
    StepEvents events;
    if (Over_ || !Scrolling_)
        return events;
    RowTime_ += dt;
    while (!Over_ && RowTime_ + rules::kTimeSlack >= Duration_) {
        RowTime_ -= Duration_;
        RowScrolled(events);
    }
    RowTime_ = std::max(RowTime_, 0.0f);
    return events;
}

float CArcadeRules::Offset() const
{
    return kTile * std::clamp(RowTime_ / Duration_, 0.0f, 1.0f);
}

void CArcadeRules::RowScrolled(StepEvents& events)
{
    const int untapped = NextRow_--;
    if (untapped == 0) {
        // The untapped frog of row 0 has gone: the field stops a row down.
        RowTime_ = Duration_;
        Over_ = true;
        Scrolling_ = false;
        events.Ended = true;
        return;
    }
    Shift();
    ++events.Shifted;
    Elapsed_ += Duration_;
    if (rules::ReachedSpeedUp(Elapsed_)) {
        Elapsed_ -= rules::kSpeedUpAfter;
        Duration_ *= rules::kSpeedUp;
        RowTime_ = 0; // the scroll starts over at the new speed
    }
}
