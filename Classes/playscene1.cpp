// The tap game's play scene.
#include "playscene1.h"

#include "gdata.h"
#include "listeners.h"
#include "normalmode.h"
#include "progressbar.h"
#include "scrollmode.h"

#include "eng/sprite.h"

#include <algorithm>

namespace {
constexpr int kBarTenths = static_cast<int>(design::kRaceSeconds * 10);

// The centre of the part of a tile's cell inside the band between the bank and
// the top bar, where taps reach the field: above it lie the top bar's buttons.
std::optional<eng::Vec2> PlayableCentre(const eng::Node& tile)
{
    const eng::Vec2 centre = tile.getParent()->convertToWorldSpace(tile.getPosition());
    const float bottom = std::max(centre.y - CTapRules::kTile / 2, design::kPlayBottom);
    const float top = std::min(centre.y + CTapRules::kTile / 2, design::kPlayTop);
    if (bottom >= top)
        return std::nullopt;
    return eng::Vec2{centre.x, (bottom + top) / 2};
}
} // namespace

eng::Scene* CPlayScene1::Create(CSceneCallBack* callback)
{
    return eng::autoreleased(new CPlayScene1(callback));
}

CPlayScene1::CPlayScene1(CSceneCallBack* callback) : CPlayScene(callback)
{
    createGame();
    TouchListener_ =
        Listeners::ListenToTouches(this, [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); });
}

void CPlayScene1::createGame()
{
    if (Mode_) {
        Mode_->removeFromParentAndCleanup(true);
        Mode_ = nullptr;
    }
    if (TimeBar_) {
        TimeBar_->removeFromParentAndCleanup(true);
        TimeBar_ = nullptr;
    }
    auto end = [this] { EndGame(); };
    switch (CGData::Instance()->GetMode()) {
    case CGData::kModeArcade: Mode_ = ScrollMode::Create(end); break;
    case CGData::kModeRace:
        LeftTime_ = design::kRaceSeconds;
        Mode_ = NormalMode::Create(end, [this](eng::Ref* sender) { updateBar(sender); });
        TimeBar_ = AddTimeBar(kBarTenths);
        break;
    default: return;
    }
    ShowScore(Mode_->getScore());
    AddNode(Mode_, BaseMode::kRestPosition, nullptr, 0);
    if (BaseMode::ReviewPromptDue())
        Mode_->ShowReviewPrompt();
}

void CPlayScene1::updateBar(eng::Ref*)
{
    if (!Mode_)
        return;
    LeftTime_ = Mode_->getLeftTime();
    if (TimeBar_)
        TimeBar_->SetVal(static_cast<int>(LeftTime_ * 10));
}

// Row 1 in the race, the lowest untapped frog's in the arcade; nothing while
// that row lies wholly under the top bar.
std::optional<eng::Vec2> CPlayScene1::KeyPoint(KeyTarget target) const
{
    const int col = static_cast<int>(target) - static_cast<int>(KeyTarget::Column1);
    if (!Mode_ || col < 0 || col >= CTapRules::kCols)
        return std::nullopt;
    const int row = Mode_->Rules().NextRow();
    const eng::Sprite* tile = row >= 0 && row < CTapRules::kRows ? Mode_->Tile(row, col) : nullptr;
    if (!tile)
        return std::nullopt;
    return PlayableCentre(*tile);
}

int CPlayScene1::Score() const
{
    return Mode_ ? Mode_->getScore() : 0;
}

// Reached only by taps the game has judged: it claims every other one.
bool CPlayScene1::onTouchBegan(eng::Touch*, eng::Event*)
{
    if (Mode_)
        ShowScore(Mode_->getScore());
    return true;
}

void CPlayScene1::onExit()
{
    CPlayScene::onExit();
    Listeners::StopListening(TouchListener_);
}
