// The race: 30 seconds from the first tap, each right tap sliding the field a
// row; time over shows its banner, then the game is over.
#pragma once

#include "basemode.h"

#include <functional>

class NormalMode : public BaseMode {
public:
    const char* typeName() const override { return "NormalMode"; }
    static NormalMode* Create(Reports reports);

    /// The banner goes before the game ends.
    void failed() override;
    CRaceRules& Rules() override { return Rules_; }
    const CRaceRules& Rules() const override { return Rules_; }
    /// Tenths of a second, as the last tick found them.
    int TimeBarSteps() const override { return static_cast<int>(Rules_.LeftAtTick() * 10); }

protected:
    void OnEnded() override;

private:
    explicit NormalMode(Reports reports);

    CRaceRules Rules_;
    eng::Sprite* TimeOver_ = nullptr;
};
