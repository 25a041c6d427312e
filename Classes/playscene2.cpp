// The sorting game's play scene.
#include "playscene2.h"

#include "audio.h"
#include "gdata.h"
#include "menuitemframe.h"
#include "play2arcademode.h"
#include "play2racemode.h"
#include "scenecallback.h"

#include "eng/actions.h"

eng::Scene* CPlayScene2::Create(const GameInfo& game, CSceneCallBack* callback)
{
    return eng::autoreleased(new CPlayScene2(game, callback));
}

CPlayScene2::CPlayScene2(const GameInfo& game, CSceneCallBack* callback) : CPlayScene(game, callback)
{
    AddMode();
    if (Mode_->NeedTimeBar())
        AddTimeBar(Mode_->TimeBarSteps());
    AddBaskets();
}

void CPlayScene2::AddMode()
{
    const CModeNode::Reports reports = ModeReports();
    if (CGData::Instance()->GetMode() == CGData::kModeRace)
        Mode_ = AddNode<CPlay2BaseMode>(CPlay2RaceMode::Create(reports), {0, 425});
    else
        Mode_ = AddNode<CPlay2BaseMode>(CPlay2ArcadeMode::Create(reports), {0, 235});
}

void CPlayScene2::AddBaskets()
{
    ColorBasket_ = AddMenuItem("basket1", [this](eng::MenuItem* sender) { OnColor(sender); }, {150, 250});
    GrayBasket_ = AddMenuItem("basket2", [this](eng::MenuItem* sender) { OnGray(sender); }, {650, 250});
    if (!ColorBasket_ || !GrayBasket_)
        return;
    // Until the first press only the right basket can be pressed, and it pulses.
    const bool gray = Mode_->GetFirstCanCatchType() == CFrog::GRAY;
    // Not reached when a basket is missing: Hint_ then stays null, neither basket is disabled and
    // Catch skips the hint.
    Hint_ = gray ? GrayBasket_ : ColorBasket_;
    (gray ? ColorBasket_ : GrayBasket_)->setEnabled(false);
    Hint_->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::ScaleTo::create(0.3f, 1.2f), eng::ScaleTo::create(0.3f, 1.0f)})));
}

void CPlayScene2::OnColor(eng::MenuItem*)
{
    CAudio::Instance()->ButtonClick();
    Catch(CFrog::COLOR);
}

void CPlayScene2::OnGray(eng::MenuItem*)
{
    CAudio::Instance()->ButtonClick();
    Catch(CFrog::GRAY);
}

void CPlayScene2::Catch(CFrog::TYPE type)
{
    if (Hint_) {
        // The pulse stops where it is; later presses repeat this to no effect.
        Hint_->stopAllActions();
        (Hint_ == ColorBasket_ ? GrayBasket_ : ColorBasket_)->setEnabled(true);
    }
    Mode_->Catch(type);
}

std::optional<eng::Vec2> CPlayScene2::KeyPoint(int type) const
{
    const CMenuItemFrame* basket = type == CFrog::COLOR ? ColorBasket_ : type == CFrog::GRAY ? GrayBasket_ : nullptr;
    if (!basket)
        return std::nullopt;
    return KeyCentre(*basket);
}

int CPlayScene2::Score() const
{
    return Mode_->Rules().Score();
}

void CPlayScene2::Replay()
{
    // Asks for a whole new scene, so the hint, the bar's maximum and the score are not reset in
    // place.
    ShowScene(kScenePlay, 0);
}
