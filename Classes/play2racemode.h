// The sorting game's race: five frogs stand still and the queue moves down
// one place per right press; the rules' clock ends the game after 30 s.
#pragma once

#include "play2basemode.h"
#include "play2rules.h"

#include <array>

class CPlay2RaceMode : public CPlay2BaseMode {
public:
    const char* typeName() const override { return "CPlay2RaceMode"; }
    static CPlay2RaceMode* Create(const EndFunc& endGame, const AddFunc& addScore);

    bool NeedTimeBar() const override { return true; }
    /// A right press scores; a wrong one flashes the lowest frog, then ends the game.
    int Catch(CFrog::TYPE type) override;
    CFrog::TYPE GetFirstCanCatchType() const override { return Rules_.Frogs()[0].Type; }
    int Score() const override { return Rules_.Score(); }
    int TicksLeft() const override { return Rules_.TicksLeft(); }

    const Play2RaceRules& Rules() const { return Rules_; }

private:
    CPlay2RaceMode(const EndFunc& endGame, const AddFunc& addScore);
    /// The clock: the game ends when it runs out.
    void Tick(float dt);
    /// The frogs show the queue: the objects stay, their pictures move.
    void Show();

    std::array<CFrog*, Play2RaceRules::kFrogs> Frogs_{}; // children; made before the rules read them
    Play2RaceRules Rules_;
};
