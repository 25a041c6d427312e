// The defeat dialog's bookkeeping, shared by every handler type.
#include "defeatdialog.h"

#include "gdata.h"
#include "gstoragedata.h"
#include "hostbridge.h"
#include "laidmgr.h"

#include <algorithm>

void SubmitScore(int leaderboardIndex, int score)
{
    SendHostCommand("submit_score",
                    CLAIdMgr::Instance().GetLeaderboardId(leaderboardIndex) + "," + std::to_string(score));
}

namespace Defeat {

namespace {

/// Where a game and mode keep their best score, and their leaderboard.
struct Best {
    int32_t (CGameData::*Get)() const;
    void (CGameData::*Set)(int32_t);
    int Leaderboard;
};

// Both tap modes share one leaderboard.
const Best* BestOf(int mode, int game)
{
    static const Best kTapRace{&CGameData::GetBeatRaceScore, &CGameData::SetBeatRaceScore, 1};
    static const Best kTapArcade{&CGameData::GetBeatArcadeScore, &CGameData::SetBeatArcadeScore, 1};
    static const Best kSortRace{&CGameData::GetBasketRaceScore, &CGameData::SetBasketRaceScore, 3};
    static const Best kSortArcade{&CGameData::GetBasketArcadeScore, &CGameData::SetBasketArcadeScore, 4};
    const bool tap = game == CGData::kPlayTap;
    if (mode == CGData::kModeRace)
        return tap ? &kTapRace : &kSortRace;
    if (mode == CGData::kModeArcade)
        return tap ? &kTapArcade : &kSortArcade;
    return nullptr;
}

// A score below this earns praise only as a best.
constexpr int kCoolAbove = 29;

} // namespace

Outcome Record(int score)
{
    const int mode = CGData::Instance()->GetMode();
    const int game = CGData::Instance()->GetPlayMode();
    const Best* record = BestOf(mode, game);
    CGStorageData& save = CGStorageData::Instance();
    Outcome outcome;
    outcome.Highest = record ? (save.GameData_.*record->Get)() : score;
    if (score > 0 && record) {
        SubmitScore(record->Leaderboard, score);
        if ((save.GameData_.*record->Get)() < score) {
            (save.GameData_.*record->Set)(score);
            save.Save();
            outcome.Highest = score;
        }
    }
    if (score == outcome.Highest)
        outcome.Praise = "great";
    else if (score > kCoolAbove)
        outcome.Praise = "cool";
    outcome.Text =
        "You have beaten " + std::to_string(score) + " frogs.\n\nThe highest is " + std::to_string(outcome.Highest);
    Analytics::Event("Play", std::to_string(game) + "-" + std::to_string(mode),
                     "Score=" + std::to_string(score) + "|HighScore=" + std::to_string(outcome.Highest));
    return outcome;
}

float FitScale(float width, float centreX, float pictureWidth)
{
    constexpr float kMargin = 60; // clear of the picture's frame
    const float room = 2 * (std::min(centreX, pictureWidth - centreX) - kMargin);
    return width > room && width > 0 ? std::max(room, 0.0f) / width : 1.0f;
}

} // namespace Defeat
