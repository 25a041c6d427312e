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
    /// Ignored while the lowest visible frog is wholly under the top bar.
    int Catch(CFrog::TYPE type) override;
    CFrog::TYPE GetFirstCanCatchType() const override { return Rules_.Frogs()[0].Type; }
    int Score() const override { return Rules_.Score(); }

    /// The rules' scroll by `dt`, shown: a completed row shows the column a
    /// row lower back at rest; a miss slides the column back up and fails.
    void Fall(float dt);
    /// Flashes the lowest visible frog, then ends the game.
    void OnFail();

    const Play2ArcadeRules& Rules() const { return Rules_; }
    /// Some of frog `i` shows below the top bar.
    bool InSight(int i) const;
    /// The node's y that puts frog `i` on the catch line.
    float LineY(int i) const { return RestY_ - design::kRow * static_cast<float>(i); }

private:
    CPlay2ArcadeMode(const EndFunc& endGame, const AddFunc& addScore);
    void Show();
    /// Runs `first` on the node, then calls `next`.
    void Then(eng::FiniteTimeAction* first, void (CPlay2ArcadeMode::*next)());

    std::array<CFrog*, Play2ArcadeRules::kFrogs> Frogs_{}; // children; made before the rules read them
    Play2ArcadeRules Rules_;
    float RestY_ = 0; // where the column stood when it began to scroll
};
