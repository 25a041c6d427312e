// The sorting game's mode base.
#include "play2basemode.h"

#include "fund.h"

// Calls the stored functions only when they are set, since an empty std::function throws when
// called.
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
