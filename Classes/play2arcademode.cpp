// The sorting game's arcade mode node.
#include "play2arcademode.h"

#include "audio.h"

#include "eng/actions.h"

namespace {

// A wrong press or a miss slides the column this long before the flash.
constexpr float kSlideBack = 0.3f;

} // namespace

CPlay2ArcadeMode* CPlay2ArcadeMode::Create(const EndFunc& endGame, const AddFunc& addScore)
{
    return eng::autoreleased(new CPlay2ArcadeMode(endGame, addScore));
}

CPlay2ArcadeMode::CPlay2ArcadeMode(const EndFunc& endGame, const AddFunc& addScore)
    : CPlay2BaseMode(endGame, addScore), Rules_(MakeColumn(Frogs_), CFrog::Draw)
{
    Frogs_[0]->BegRepeatFlash();
    schedule(&CPlay2ArcadeMode::Fall);
}

int CPlay2ArcadeMode::Catch(CFrog::TYPE type)
{
    // A player cannot have aimed at a frog still wholly under the top bar.
    const int lowest = Rules_.Lowest();
    if (lowest >= 0 && !InSight(lowest))
        return kIgnored;
    const bool first = Rules_.First();
    const Play2ArcadeRules::Verdict verdict = Rules_.Catch(type);
    if (verdict.Result == kCaught) {
        Frogs_[verdict.Index]->setVisible(false);
        if (first) {
            Frogs_[0]->EndRepeatFlash();
            RestY_ = getPosition().y;
        }
        AddScore(1);
    } else if (verdict.Result == kWrong) {
        CAudio::Instance()->Fail(); // after the basket's click
        // The column stops where it is.
        const float target = LineY(verdict.Index);
        if (getPosition().y < target)
            Then(eng::MoveTo::create(kSlideBack, {getPosition().x, target}), &CPlay2ArcadeMode::OnFail);
        else
            OnFail();
    }
    return verdict.Result;
}

bool CPlay2ArcadeMode::InSight(int i) const
{
    return convertToWorldSpace({0, Frogs_[i]->getBoundingBox().minY()}).y < design::kPlayTop;
}

void CPlay2ArcadeMode::Fall(float dt)
{
    if (Rules_.First() || !Rules_.Playing())
        return;
    const Play2ArcadeRules::StepResult result = Rules_.Step(dt);
    setPosition(getPosition().x, RestY_ - Rules_.Offset());
    if (result.Shifted)
        Show();
    if (!result.Missed)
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

void CPlay2ArcadeMode::Show()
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
