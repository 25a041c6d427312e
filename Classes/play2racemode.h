// The sorting game's race: five frogs stand still and the queue moves down
// one place per right press; the rules' clock ends the game after 30 s.
#pragma once

#include "play2basemode.h"
#include "play2rules.h"

class CPlay2RaceMode : public CPlay2Mode<Play2RaceRules> {
public:
    const char* typeName() const override { return "CPlay2RaceMode"; }
    static CPlay2RaceMode* Create(Reports reports);

    bool NeedTimeBar() const override { return true; }
    /// The clock's ticks left.
    int TimeBarSteps() const override { return Rules_.TicksLeft(); }

private:
    using CPlay2Mode::CPlay2Mode;
    /// The frogs show the queue: the objects stay, their pictures move.
    void ShowCaught(int judged, bool first) override;
    /// The lowest frog flashes, then the game ends.
    void ShowWrong(int judged) override;
    /// The clock running out ends the game: no mistake, so no fail sound.
    void Show(const StepEvents& events) override;
};
