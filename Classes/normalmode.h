// The race: 30 seconds from the first tap, each right tap sliding the field a
// row; time over shows its banner, then the game is over.
#pragma once

#include "basemode.h"

#include <functional>

class NormalMode : public BaseMode {
public:
    /// Hears every clock tick with the time left the tick found (CRaceRules::LeftAtTick).
    using TickFunc = std::function<void(float)>;

    const char* typeName() const override { return "NormalMode"; }
    static NormalMode* Create(EndFunc end, ScoreFunc scored, TickFunc ticked);

    /// The banner goes before the game ends.
    void failed() override;
    CRaceRules& Rules() override { return Rules_; }
    const CRaceRules& Rules() const override { return Rules_; }

protected:
    void Show(const StepEvents& events) override;
    void OnEnded() override;

private:
    NormalMode(EndFunc end, ScoreFunc scored, TickFunc ticked);

    CRaceRules Rules_;
    eng::Sprite* TimeOver_ = nullptr;
    TickFunc TickFunc_;
};
