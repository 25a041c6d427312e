// The tap game's play scene.
#include "playscene1.h"

#include "audio.h"
#include "gdata.h"
#include "hostbridge.h"
#include "label.h"
#include "normalmode.h"
#include "playframe.h"
#include "progressbar.h"
#include "scenecallback.h"
#include "scrollmode.h"

#include "eng/eventdispatcher.h"
#include "eng/events.h"
#include "eng/scenerunner.h"

namespace {
constexpr int kBarTenths = 300; // the race's 30 s
eng::EventDispatcher& Dispatcher()
{
    return eng::SceneRunner::instance().getEventDispatcher();
}
} // namespace

eng::Scene* CPlayScene1::Create(CSceneCallBack* callback)
{
    return eng::autoreleased(new CPlayScene1(callback));
}

CPlayScene1::CPlayScene1(CSceneCallBack* callback) : CBaseScene(callback, "bg2.png", true, false, false)
{
    PlayFrame::AddBands(*this);
    AddTopBar();
    createGame();
    TouchListener_ = eng::TouchListener::create();
    TouchListener_->setSwallowTouches(true);
    TouchListener_->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    Dispatcher().addListener(TouchListener_, this);
}

void CPlayScene1::AddTopBar()
{
    ScoreLabel_ = PlayFrame::AddScore(*this);
    PlayFrame::AddExitButton(*this, [this](eng::MenuItem* sender) { OnReplay(sender); });
}

void CPlayScene1::createGame()
{
    if (Mode_) {
        // A replay comes from inside the old game's dialog handler, which keeps it alive until it returns.
        Mode_->removeFromParentAndCleanup(true);
        Mode_ = nullptr;
    }
    if (TimeBar_) {
        TimeBar_->removeFromParentAndCleanup(true);
        TimeBar_ = nullptr;
    }
    auto replay = [this](eng::Ref* sender) { Replay(sender); };
    auto share = [this](const std::string& text, const std::string& extra) { Share(text, extra); };
    switch (CGData::Instance()->GetMode()) {
    case CGData::kModeArcade: Mode_ = ScrollMode::Create(replay, share); break;
    case CGData::kModeRace:
        LeftTime_ = 30.0f;
        Mode_ = NormalMode::Create(replay, share, [this](eng::Ref* sender) { updateBar(sender); });
        TimeBar_ = PlayFrame::AddTimeBar(*this, kBarTenths);
        break;
    default: return;
    }
    showScore(Mode_->getScore());
    AddNode(Mode_, BaseMode::kRestPosition, nullptr, 0);
}

void CPlayScene1::Replay(eng::Ref*)
{
    createGame();
}

void CPlayScene1::Share(const std::string& text, const std::string& extra)
{
    ShareText(text, extra);
    OnClose();
}

void CPlayScene1::updateBar(eng::Ref*)
{
    if (!Mode_)
        return;
    LeftTime_ = Mode_->getLeftTime();
    if (TimeBar_)
        TimeBar_->SetVal(static_cast<int>(LeftTime_ * 10));
}

void CPlayScene1::showScore(int score)
{
    if (ScoreLabel_)
        ScoreLabel_->SetVal(score);
}

// Reached only by taps the game has judged: it claims every other one.
bool CPlayScene1::onTouchBegan(eng::Touch*, eng::Event*)
{
    if (Mode_)
        showScore(Mode_->getScore());
    return true;
}

void CPlayScene1::OnClose()
{
    ShowScene(kSceneMode, 0);
}

void CPlayScene1::OnReplay(eng::MenuItem*)
{
    CAudio::Instance()->ButtonClick();
    ShowScene(kSceneMode, 0);
}

void CPlayScene1::onExit()
{
    CBaseScene::onExit();
    if (TouchListener_) {
        Dispatcher().removeListener(TouchListener_);
        TouchListener_ = nullptr;
    }
}
