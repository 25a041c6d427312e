// The sorting game's race mode node.
#include "play2racemode.h"

CPlay2RaceMode* CPlay2RaceMode::Create(EndFunc end, ScoreFunc scored)
{
    return eng::autoreleased(new CPlay2RaceMode(std::move(end), std::move(scored)));
}

void CPlay2RaceMode::ShowCaught(int, bool)
{
    for (int i = 0; i < Play2RaceRules::kFrogs; ++i)
        Frogs_[i]->Set(Rules_.Frogs()[i]);
}

void CPlay2RaceMode::ShowWrong(int judged)
{
    Frogs_[judged]->Flash(EndGameCall());
}

void CPlay2RaceMode::Show(const StepEvents& events)
{
    if (events.Ended)
        EndGame();
}
