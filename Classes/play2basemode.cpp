// The sorting game's mode base.
#include "play2basemode.h"

#include "design.h"
#include "fund.h"
#include "play2rules.h"

void CPlay2BaseMode::EndGame()
{
    if (EndGame_)
        EndGame_();
}

void CPlay2BaseMode::AddScore(int points)
{
    if (AddScore_)
        AddScore_(points);
}

std::function<void()> CPlay2BaseMode::EndGameCall()
{
    return fund::Retained(this, [this] { EndGame(); });
}

float CPlay2BaseMode::ColumnX() { return design::kWidth / 2; }
float CPlay2BaseMode::RowY(int row) { return kFrogRow * row; }
