// The sorting game's arcade mode node.
#include "play2arcademode.h"

#include "eng/actions.h"

namespace {

// A wrong press or a miss slides the column this long before the flash.
constexpr float kSlideBack = 0.3f;

} // namespace

CPlay2ArcadeMode* CPlay2ArcadeMode::Create(Reports reports)
{
    return eng::autoreleased(new CPlay2ArcadeMode(std::move(reports)));
}

bool CPlay2ArcadeMode::Aimed() const
{
    const int lowest = Rules_.Lowest();
    return lowest < 0 || InSight(lowest);
}

void CPlay2ArcadeMode::ShowCaught(int judged, bool first)
{
    Frogs_[judged]->setVisible(false);
    if (first)
        RestY_ = getPosition().y;
}

void CPlay2ArcadeMode::ShowWrong(int judged)
{
    const float target = LineY(judged);
    if (getPosition().y < target)
        Then(eng::MoveTo::create(kSlideBack, {getPosition().x, target}), &CPlay2ArcadeMode::OnFail);
    else
        OnFail();
}

bool CPlay2ArcadeMode::InSight(int i) const
{
    return convertToWorldSpace({0, Frogs_[i]->getBoundingBox().minY()}).y < design::kPlayTop;
}

void CPlay2ArcadeMode::Show(const StepEvents& events)
{
    if (Rules_.First())
        return; // still until the first catch
    setPosition(getPosition().x, RestY_ - Rules_.Offset());
    if (events.Shifted)
        ShowColumn();
    if (!events.Ended)
        return;
    CAudio::Instance()->Fail();
    // Back up a row, so the missed frog stands on the catch line again.
    Then(eng::MoveBy::create(kSlideBack, {0, design::kRow}), &CPlay2ArcadeMode::OnFail);
}

void CPlay2ArcadeMode::OnFail()
{
    const int lowest = Rules_.Lowest();
    if (lowest >= 0)
        Frogs_[lowest]->Flash(EndGameCall());
}

void CPlay2ArcadeMode::ShowColumn()
{
    for (int i = 0; i < Play2ArcadeRules::kFrogs; ++i) {
        Frogs_[i]->Set(Rules_.Frogs()[i]);
        Frogs_[i]->setVisible(Rules_.Visible(i));
    }
}

void CPlay2ArcadeMode::Then(eng::FiniteTimeAction* first, void (CPlay2ArcadeMode::*next)())
{
    runAction(eng::Sequence::create({first, eng::CallBack::create([this, next] { (this->*next)(); })}));
}
