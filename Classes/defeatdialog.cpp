// The defeat dialog's bookkeeping, shared by every handler type.
#include "defeatdialog.h"

#include "gdata.h"
#include "gstoragedata.h"
#include "hostbridge.h"
#include "laidmgr.h"

#include <algorithm>

void SubmitScore(int leaderboardIndex, int score)
{
    SendToHost(Request::SubmitScore{CLAIdMgr::Instance().GetLeaderboardId(leaderboardIndex), score});
}

namespace Defeat {

namespace {

// Where the game's mode just played books its score; none for an unknown mode.
const ScoreBooking* BookingOf(int mode, const GameInfo& game)
{
    if (mode == CGData::kModeRace)
        return &game.Race;
    if (mode == CGData::kModeArcade)
        return &game.Arcade;
    return nullptr;
}

// A score below this earns praise only as a best.
constexpr int kCoolAbove = 29;

} // namespace

Outcome Record(const GameInfo& game, int score)
{
    const int mode = CGData::Instance()->GetMode();
    const ScoreBooking* booking = BookingOf(mode, game);
    CGStorageData& save = CGStorageData::Instance();
    Outcome outcome;
    outcome.Highest = booking ? save.Best(booking->BestSlot) : score;
    if (score > 0 && booking) {
        SubmitScore(booking->Leaderboard, score);
        if (save.RecordScore(booking->BestSlot, score))
            outcome.Highest = score;
    }
    if (score == outcome.Highest)
        outcome.Praise = "great";
    else if (score > kCoolAbove)
        outcome.Praise = "cool";
    outcome.Text = "You have beaten " + FrogCount(score) + ".\n\nThe highest is " + std::to_string(outcome.Highest);
    SendToHost(
        Request::AnalyticsEvent{"Play", std::to_string(game.Id) + "-" + std::to_string(mode),
                                "Score=" + std::to_string(score) + "|HighScore=" + std::to_string(outcome.Highest)});
    return outcome;
}

float FitScale(float width, float centreX, float pictureWidth)
{
    constexpr float kMargin = 60; // clear of the picture's frame
    const float room = 2 * (std::min(centreX, pictureWidth - centreX) - kMargin);
    return width > room && width > 0 ? std::max(room, 0.0f) / width : 1.0f;
}

} // namespace Defeat
