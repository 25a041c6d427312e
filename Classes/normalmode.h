// The race: 30 seconds from the first tap, each right tap sliding the field a
// row; time over shows its banner, then the game is over.
#pragma once

#include "basemode.h"

#include <functional>

class NormalMode : public BaseMode {
public:
    using UpdateFunc = std::function<void(eng::Ref*)>;

    const char* typeName() const override { return "NormalMode"; }
    /// `update` hears every clock tick, before the time left is reduced.
    static NormalMode* Create(EndFunc end, UpdateFunc update);

    float getLeftTime() const override { return Rules_.LeftTime(); }
    /// The banner goes before the game ends.
    void failed() override;
    CTapRules& Rules() override { return Rules_; }
    const CTapRules& Rules() const override { return Rules_; }

protected:
    void OnEnded() override;

private:
    NormalMode(EndFunc end, UpdateFunc update);

    CRaceRules Rules_;
    eng::Sprite* TimeOver_ = nullptr;
    UpdateFunc UpdateFunc_;
};
