// The tap game's rules: judging taps and stepping the field and the clocks.
#include "taprules.h"

#include <algorithm>
#include <cassert>

CTapRules::CTapRules(Random random) : Random_(std::move(random))
{
    assert(Random_ && "the rules need a random source");
    for (int row = 1; row < kRows; ++row)
        FillRow(row);
}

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

CTapRules::Judgement CTapRules::Judge(const eng::Vec2& p)
{
    Judgement judgement;
    const TapCell cell = CellAt(p);
    const int next = NextRow();
    // Off the grid, or ahead of the rows there are: nothing to judge.
    if (Over_ || cell.Row < 0 || next < 0 || next >= kRows)
        return judgement;
    const bool right = InBand(p, next) && Grid_[next][cell.Col] != 0;
    if (!right && Score_ == 0 && Age_ + kTimeSlack < kSettleTime)
        return judgement;
    OnJudged();
    if (right) {
        judgement = {Verdict::Right, {next, cell.Col}};
        ++Score_;
        OnRight();
    } else {
        judgement = {Verdict::Wrong, cell};
        Over_ = true;
        OnLost();
    }
    return judgement;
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

CTapRules::StepResult CRaceRules::Advance(float dt)
{
    StepResult result;
    if (Over_)
        return result;
    Slide(dt, result);
    Tick(dt, result);
    return result;
}

float CRaceRules::Offset() const
{
    return Pending_ > 0 ? kTile * std::clamp(SlideTime_ / kSlideTime, 0.0f, 1.0f) : 0;
}

void CRaceRules::Slide(float dt, StepResult& result)
{
    if (Pending_ == 0)
        return;
    SlideTime_ += dt;
    while (Pending_ > 0 && SlideTime_ + kTimeSlack >= kSlideTime) {
        SlideTime_ -= kSlideTime;
        --Pending_;
        Shift();
        ++result.Shifted;
    }
    if (Pending_ == 0)
        SlideTime_ = 0;
}

void CRaceRules::Tick(float dt, StepResult& result)
{
    if (!Running_)
        return;
    SinceTick_ += dt;
    if (SinceTick_ + kTimeSlack < kTick)
        return;
    if (OnTick_)
        OnTick_();
    LeftTime_ -= SinceTick_;
    SinceTick_ = 0;
    if (!(LeftTime_ <= 0))
        return;
    LeftTime_ = 0;
    Running_ = false;
    Over_ = true;
    result.Ended = true;
}

void CArcadeRules::OnRight()
{
    ++NextRow_;
    if (TapCount_++ == 0)
        Scrolling_ = true;
}

CTapRules::StepResult CArcadeRules::Advance(float dt)
{
    StepResult result;
    if (Over_ || !Scrolling_)
        return result;
    RowTime_ += dt;
    while (!Over_ && RowTime_ + kTimeSlack >= Duration_) {
        RowTime_ -= Duration_;
        RowScrolled(result);
    }
    RowTime_ = std::max(RowTime_, 0.0f);
    return result;
}

float CArcadeRules::Offset() const
{
    return kTile * std::clamp(RowTime_ / Duration_, 0.0f, 1.0f);
}

void CArcadeRules::RowScrolled(StepResult& result)
{
    const int untapped = NextRow_--;
    if (untapped == 0) {
        // The untapped frog of row 0 has gone: the field stops a row down.
        RowTime_ = Duration_;
        Over_ = true;
        Scrolling_ = false;
        result.Ended = true;
        return;
    }
    Shift();
    ++result.Shifted;
    Elapsed_ += Duration_;
    if (Elapsed_ + kTimeSlack >= kSpeedUpAfter) {
        Elapsed_ -= kSpeedUpAfter;
        Duration_ *= kSpeedUp;
        RowTime_ = 0; // the scroll starts over at the new speed
    }
}
