// The sorting game's race mode node.
#include "play2racemode.h"

CPlay2RaceMode* CPlay2RaceMode::Create(Reports reports)
{
    return eng::autoreleased(new CPlay2RaceMode(std::move(reports)));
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
