// The tap game's play scene.
#include "playscene1.h"

#include "gdata.h"
#include "normalmode.h"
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

eng::Scene* CPlayScene1::Create(const GameInfo& game, CSceneCallBack* callback)
{
    return eng::autoreleased(new CPlayScene1(game, callback));
}

CPlayScene1::CPlayScene1(const GameInfo& game, CSceneCallBack* callback) : CPlayScene(game, callback)
{
    createGame();
}

void CPlayScene1::createGame()
{
    if (Mode_) {
        Mode_->removeFromParentAndCleanup(true);
        Mode_ = nullptr;
    }
    RemoveTimeBar();
    const CModeNode::Reports reports = ModeReports();
    switch (CGData::Instance()->GetMode()) {
    case CGData::kModeArcade: Mode_ = ScrollMode::Create(reports); break;
    case CGData::kModeRace:
        Mode_ = NormalMode::Create(reports);
        AddTimeBar(kBarTenths);
        break;
    default: return;
    }
    ShowScore(Mode_->Rules().Score());
    AddNode(Mode_, BaseMode::kRestPosition, nullptr, 0);
    if (BaseMode::ReviewPromptDue())
        Mode_->ShowReviewPrompt();
}

// Row 1 in the race, the lowest untapped frog's in the arcade; nothing while
// that row lies wholly under the top bar.
std::optional<eng::Vec2> CPlayScene1::KeyPoint(int col) const
{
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
    return Mode_ ? Mode_->Rules().Score() : 0;
}
