// The sorting game's arcade: six frogs scroll down without stop, faster and
// faster; a wrong press or a frog missed a row below the catch line loses.
#pragma once

#include "play2basemode.h"
#include "play2rules.h"

#include <array>

namespace eng {
class FiniteTimeAction;
}

class CPlay2ArcadeMode : public CPlay2BaseMode {
public:
    const char* typeName() const override { return "CPlay2ArcadeMode"; }
    static CPlay2ArcadeMode* Create(const EndFunc& endGame, const AddFunc& addScore);

    bool NeedTimeBar() const override { return false; }
    /// The first right press starts the scroll; a wrong press stops it, puts
    /// the judged frog back on the catch line if it sank below, and fails.
    int Catch(CFrog::TYPE type) override;
    CFrog::TYPE GetFirstCanCatchType() const override { return Rules_.Frogs()[0].Type; }

    /// One row step: a miss slides the column back up and fails; otherwise
    /// the column moves down one more row and steps again.
    void Fall();
    /// Flashes the lowest visible frog, then ends the game.
    void OnFail();

    const Play2ArcadeRules& Rules() const { return Rules_; }

private:
    CPlay2ArcadeMode(const EndFunc& endGame, const AddFunc& addScore);
    void Show();
    /// Runs `first` on the node, then calls `next`.
    void Then(eng::FiniteTimeAction* first, void (CPlay2ArcadeMode::*next)());

    std::array<CFrog*, Play2ArcadeRules::kFrogs> Frogs_{}; // children; made before the rules read them
    Play2ArcadeRules Rules_;
};
