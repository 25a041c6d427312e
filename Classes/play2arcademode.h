// The sorting game's arcade: six frogs scroll down without stop, faster and
// faster; a wrong press or a frog missed a row below the catch line loses.
#pragma once

#include "play2basemode.h"
#include "play2rules.h"

namespace eng {
class FiniteTimeAction;
}

class CPlay2ArcadeMode : public CPlay2Mode<Play2ArcadeRules> {
public:
    const char* typeName() const override { return "CPlay2ArcadeMode"; }
    static CPlay2ArcadeMode* Create(Reports reports);

    bool NeedTimeBar() const override { return false; }

    /// Flashes the lowest visible frog, then ends the game.
    void OnFail();

    /// Some of frog `i` shows below the top bar.
    bool InSight(int i) const;
    /// The node's y that puts frog `i` on the catch line.
    float LineY(int i) const { return RestY_ - design::kRow * static_cast<float>(i); }

private:
    using CPlay2Mode::CPlay2Mode;
    /// A player cannot have aimed at a frog still wholly under the top bar.
    bool Aimed() const override;
    /// The caught frog hides; the first catch starts the scroll from here.
    void ShowCaught(int judged, bool first) override;
    /// The column stops, puts the judged frog back on the catch line if it
    /// sank below, and fails.
    void ShowWrong(int judged) override;
    /// The rules' scroll, shown: a completed row shows the column a row
    /// lower back at rest; a miss slides the column back up and fails.
    void Show(const StepEvents& events) override;
    void ShowColumn();
    /// Runs `first` on the node, then calls `next`.
    void Then(eng::FiniteTimeAction* first, void (CPlay2ArcadeMode::*next)());

    float RestY_ = 0; // where the column stood when it began to scroll
};
