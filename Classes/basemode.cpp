// The tap game's field: tiles, hint, touches, the end of a game, the review prompt.
#include "basemode.h"

#include "audio.h"
#include "enviroment.h"
#include "finger.h"
#include "framemgr.h"
#include "fund.h"
#include "gameclock.h"
#include "gstoragedata.h"
#include "hostbridge.h"
#include "listeners.h"
#include "messagebox.h"
#include "touchhelper.h"

#include "eng/actions.h"
#include "eng/events.h"
#include "eng/sprite.h"

#include <cstdlib>

bool BaseMode::first_ = true;

namespace {

/// The review prompt may still show in this run.
bool reviewPromptDue = true;

constexpr float kTile = design::kRow;
constexpr float kPulseScale = 1.4f;
constexpr float kPulseTime = 0.4f;
constexpr int kFailedZOrder = 999; // over every other tile

eng::Vec2 TileCentre(int row, int col)
{
    return {kTile * col + kTile / 2, kTile * row + kTile / 2};
}

} // namespace

BaseMode::BaseMode(Reports reports)
    : CModeNode(std::move(reports)), ShowTips_(CGStorageData::Instance().Statistics().TipsSeen_ == 0)
{
    srand48(static_cast<long>(GameClock::Now()));
}

BaseMode::~BaseMode()
{
    unRegTouch();
}

long BaseMode::Random()
{
    return lrand48();
}

int BaseMode::GetPromptTime(int count)
{
    constexpr int kFirst = 1200, kLater = 7200; // 20 minutes, then 2 hours
    if (count < 1)
        return kFirst;
    return count == 1 ? kLater : count * kLater;
}

bool BaseMode::ReviewPromptDue()
{
    const CStatistics& stats = CGStorageData::Instance().Statistics();
    return reviewPromptDue && stats.ReviewCount_ < 2 && stats.PlayTime_ >= GetPromptTime(stats.ReviewCount_);
}

void BaseMode::ShowReviewPrompt()
{
    reviewPromptDue = false;
    using Prompt = CMessageBox<fund::BindMember0<BaseMode>>;
    Prompt* prompt =
        Prompt::CreateInstance("REVIEW1", this, {this, &BaseMode::OnReviewClick}, "review", "cancel", nullptr, true);
    prompt->setPosition(prompt->getPosition() - eng::Vec2(0, 100));
    CGStorageData::Instance().CountReviewPrompt();
}

void BaseMode::OnReviewClick(void*, int result)
{
    if (result != 1)
        return;
    CGStorageData::Instance().AcceptReview();
    SendToHost(Request::OpenStore{CEnviroment::Instance()->GetAppID()});
}

bool BaseMode::init()
{
    if (!eng::Layer::init())
        return false;
    setPosition(getPosition().x, kRestPosition.y);
    for (int row = 0; row < CTapRules::kRows; ++row)
        initRow(row, row);
    showTips();
    TouchListener_ =
        Listeners::ListenToTouches(this, [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); });
    StartStepping();
    return true;
}

void BaseMode::onExit()
{
    eng::Layer::onExit();
    unRegTouch();
}

void BaseMode::unRegTouch()
{
    Listeners::StopListening(TouchListener_);
}

// The sprites of tile row `row`, showing the rules' grid row `gridRow`: an
// empty tile or a frog of its kind.
void BaseMode::initRow(int row, int gridRow)
{
    for (int col = 0; col < CTapRules::kCols; ++col) {
        const int kind = Rules().Frog(gridRow, col);
        eng::Sprite* tile =
            eng::Sprite::createWithSpriteFrameName(kind ? "frog" + std::to_string(kind) + ".png" : "frog-failed.png");
        if (!tile)
            tile = eng::Sprite::create(); // a missing picture leaves the tile blank, never a hole in the grid
        tile->setPosition(TileCentre(row, col));
        addChild(tile);
        Tiles_[row][col] = tile;
    }
}

void BaseMode::showTips()
{
    if (!ShowingTips())
        return;
    if (Finger_)
        Finger_->removeFromParentAndCleanup(true);
    Finger_ = CFinger::Create();
    addChild(Finger_);
    const int col = Rules().FrogColumn(1);
    Finger_->setPosition(TileCentre(0, col));
    TipCell_ = {1, col};
    Finger_->MoveTo(TileCentre(1, col));
}

void BaseMode::CompleteTips()
{
    Finger_->removeFromParentAndCleanup(true);
    Finger_ = nullptr;
    ShowTips_ = false;
    first_ = false;
    CGStorageData::Instance().MarkTipsSeen();
}

bool BaseMode::onTouchBegan(eng::Touch* touch, eng::Event*)
{
    const eng::Vec2 screen = TouchHelper::GetGlTouchPoint(touch);
    const eng::Vec2 p = convertToNodeSpace(screen);
    // The band between the bars, wherever the field has moved: what the bars cover cannot be tapped.
    if (p.x < 0 || p.x > kTile * CTapRules::kCols || screen.y < design::kPlayBottom || screen.y > design::kPlayTop)
        return true;
    if (ShowingTips()) {
        if (!(CTapRules::CellAt(p) == TipCell_))
            return true;
        CompleteTips();
    }
    switch (Rules().Judge(p)) {
    case Verdict::Ignored: break;
    case Verdict::Right:
        ShowTapped(Rules().Judged());
        CAudio::Instance()->ButtonClick();
        Scored();
        break;
    case Verdict::Wrong:
        ShowFailed(Rules().Judged());
        CAudio::Instance()->Fail();
        gameOver();
        break;
    }
    return true;
}

void BaseMode::ShowTapped(const TapCell& cell)
{
    const std::string name = "frog" + std::to_string(Rules().Frog(cell.Row, cell.Col)) + "-";
    if (eng::SpriteFrame* frame = CFrameMgr::Instance()->GetFrame(name))
        Tiles_[cell.Row][cell.Col]->setSpriteFrame(frame);
}

void BaseMode::ShowFailed(const TapCell& cell)
{
    eng::Sprite* tile = Tiles_[cell.Row][cell.Col];
    if (eng::SpriteFrame* frame = CFrameMgr::Instance()->GetFrame("frog-"))
        tile->setSpriteFrame(frame);
    reorderChild(tile, kFailedZOrder);
    FailedPos_ = cell;
}

void BaseMode::gameOver()
{
    if (FailedPos_.Col != -1)
        Tiles_[FailedPos_.Row][FailedPos_.Col]->runAction(eng::Sequence::create({
            eng::ScaleTo::create(kPulseTime, kPulseScale),
            eng::ScaleTo::create(kPulseTime, 1.0f),
            eng::CallBack::create([this] { failed(); }),
        }));
    unRegTouch();
}

void BaseMode::failed()
{
    EndGame();
}

void BaseMode::Show(const StepEvents& events)
{
    for (int i = 0; i < events.Shifted; ++i)
        ShiftTiles(CTapRules::kRows - events.Shifted + i);
    setPosition(getPosition().x, kRestPosition.y - Rules().Offset());
    if (events.Ended)
        OnEnded();
}

// Row 0 leaves, the others drop a row, and the top row shows the rules' row
// `newRow` (the rules may have shifted more than once in one step).
void BaseMode::ShiftTiles(int newRow)
{
    for (int col = 0; col < CTapRules::kCols; ++col)
        Tiles_[0][col]->removeFromParentAndCleanup(true);
    for (int row = 0; row + 1 < CTapRules::kRows; ++row)
        for (int col = 0; col < CTapRules::kCols; ++col) {
            eng::Sprite* tile = Tiles_[row + 1][col];
            tile->setPosition(tile->getPosition() - eng::Vec2(0, kTile));
            Tiles_[row][col] = tile;
        }
    initRow(CTapRules::kRows - 1, newRow);
}
