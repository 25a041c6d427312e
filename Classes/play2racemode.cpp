// The sorting game's race mode node.
#include "play2racemode.h"

#include "audio.h"

CPlay2RaceMode* CPlay2RaceMode::Create(const EndFunc& endGame, const AddFunc& addScore)
{
    return eng::autoreleased(new CPlay2RaceMode(endGame, addScore));
}

CPlay2RaceMode::CPlay2RaceMode(const EndFunc& endGame, const AddFunc& addScore)
    : CPlay2BaseMode(endGame, addScore), Rules_(MakeColumn(Frogs_), CFrog::Draw)
{
    Frogs_[0]->BegRepeatFlash();
    schedule(&CPlay2RaceMode::Tick);
}

int CPlay2RaceMode::Catch(CFrog::TYPE type)
{
    const bool first = Rules_.First();
    const Play2Catch result = Rules_.Catch(type);
    if (result == kCaught) {
        if (first)
            Frogs_[0]->EndRepeatFlash();
        Show();
        AddScore(1);
    } else if (result == kWrong) {
        CAudio::Instance()->Fail(); // after the basket's click
        Frogs_[0]->Flash(EndGameCall());
    }
    return result;
}

void CPlay2RaceMode::Tick(float dt)
{
    if (Rules_.Step(dt))
        EndGame(); // the time is over: no mistake, so no fail sound
}

void CPlay2RaceMode::Show()
{
    for (int i = 0; i < Play2RaceRules::kFrogs; ++i)
        Frogs_[i]->Set(Rules_.Frogs()[i]);
}
