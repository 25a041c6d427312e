// The sorting game's play scene.
#include "playscene2.h"

#include "audio.h"
#include "defeatdialog.h"
#include "fund.h"
#include "gdata.h"
#include "hostbridge.h"
#include "label.h"
#include "menuitemframe.h"
#include "play2arcademode.h"
#include "play2racemode.h"
#include "playframe.h"
#include "progressbar.h"
#include "scenecallback.h"

#include "eng/actions.h"

namespace {

// 150 ticks of 0.2 s: a race lasts 30 s from the scene's start.
constexpr int kRaceTicks = 150;
constexpr float kTick = 0.2f;
constexpr int kClockTimer = 0;

} // namespace

eng::Scene* CPlayScene2::Create(CSceneCallBack* callback)
{
    return eng::autoreleased(new CPlayScene2(callback));
}

CPlayScene2::CPlayScene2(CSceneCallBack* callback) : CBaseScene(callback, "bg2.png", true, false, false)
{
    PlayFrame::AddBands(*this); // frogs vanish under the picture's top and bottom edges
    ScoreLabel_ = PlayFrame::AddScore(*this);
    PlayFrame::AddExitButton(*this, [this](eng::MenuItem* sender) { OnExit(sender); });
    AddMode();
    if (Mode_->NeedTimeBar()) {
        TicksLeft_ = kRaceTicks;
        TimeBar_ = PlayFrame::AddTimeBar(*this, kRaceTicks);
        CTimerMgr::Instance()->addTimer(this, kClockTimer, kTick);
    }
    AddBaskets();
}

void CPlayScene2::AddMode()
{
    auto end = fund::Retained(this, [this] { EndGame(); });
    auto add = [this](int points) { AddScore(points); };
    if (CGData::Instance()->GetMode() == CGData::kModeRace)
        Mode_ = AddNode<CPlay2BaseMode>(CPlay2RaceMode::Create(end, add), {0, 425});
    else
        Mode_ = AddNode<CPlay2BaseMode>(CPlay2ArcadeMode::Create(end, add), {0, 235});
}

void CPlayScene2::AddBaskets()
{
    ColorBasket_ = AddMenuItem("basket1", [this](eng::MenuItem* sender) { OnColor(sender); }, {150, 250});
    GrayBasket_ = AddMenuItem("basket2", [this](eng::MenuItem* sender) { OnGray(sender); }, {650, 250});
    if (!ColorBasket_ || !GrayBasket_)
        return;
    // Until the first press only the right basket can be pressed, and it pulses.
    const bool gray = Mode_->GetFirstCanCatchType() == CFrog::GRAY;
    Hint_ = gray ? GrayBasket_ : ColorBasket_;
    (gray ? ColorBasket_ : GrayBasket_)->setEnabled(false);
    Hint_->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::ScaleTo::create(0.3f, 1.2f), eng::ScaleTo::create(0.3f, 1.0f)})));
}

void CPlayScene2::OnExit(eng::MenuItem*)
{
    CAudio::Instance()->ButtonClick();
    OnClose();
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
    if (Ended_)
        return;
    if (Hint_) {
        // The pulse stops where it is; later presses repeat this to no effect.
        Hint_->stopAllActions();
        (Hint_ == ColorBasket_ ? GrayBasket_ : ColorBasket_)->setEnabled(true);
    }
    // A losing press stops the clock, so time cannot end the game a second time during the flash.
    if (Mode_->Catch(type) == kWrong)
        CTimerMgr::Instance()->delTimer(this);
}

void CPlayScene2::AddScore(int points)
{
    if (ScoreLabel_)
        ScoreLabel_->SetVal(ScoreLabel_->GetVal() + points);
}

void CPlayScene2::onTime(int)
{
    --TicksLeft_;
    if (TimeBar_)
        TimeBar_->SetVal(TicksLeft_);
    if (TicksLeft_ == 0)
        EndGame();
}

void CPlayScene2::EndGame()
{
    if (Ended_)
        return;
    Ended_ = true;
    CTimerMgr::Instance()->delTimer(this);
    using Handler = fund::BindMember0<CPlayScene2>;
    CDefeatDialog<Handler>::Create(this, Handler(this, &CPlayScene2::OnEndDialogClose), Score());
}

void CPlayScene2::OnEndDialogClose(void*, int result)
{
    if (result == 2) {
        ShareScore(Score(), "");
        OnClose();
    } else {
        ShowScene(kScenePlay, 0);
    }
}

void CPlayScene2::OnClose()
{
    ShowScene(kSceneMode, 0);
}

int CPlayScene2::Score() const
{
    return ScoreLabel_ ? ScoreLabel_->GetVal() : 0;
}
