// The games table.
#include "games.h"

#include "gdata.h"
#include "laidmgr.h"
#include "playscene1.h"
#include "playscene2.h"

#include "eng/check.h"

#include <algorithm>

const std::vector<GameInfo>& Games()
{
    // Both tap modes share one leaderboard; leaderboard 2 is not used.
    static const std::vector<GameInfo> games = {
        {CGData::kPlayTap,
         "Tap game",
         "mode1",
         CPlayScene1::Create,
         {{&CGameData::GetBeatRaceScore, &CGameData::SetBeatRaceScore}, 1},
         {{&CGameData::GetBeatArcadeScore, &CGameData::SetBeatArcadeScore}, 1}},
        {CGData::kPlaySort,
         "Sorting game",
         "mode2",
         CPlayScene2::Create,
         {{&CGameData::GetBasketRaceScore, &CGameData::SetBasketRaceScore}, 3},
         {{&CGameData::GetBasketArcadeScore, &CGameData::SetBasketArcadeScore}, 4}},
    };
    return games;
}

const GameInfo& GameOf(int id)
{
    const std::vector<GameInfo>& games = Games();
    const auto game = std::find_if(games.begin(), games.end(), [id](const GameInfo& g) { return g.Id == id; });
    ENG_CHECK(game != games.end(), "no game of that play mode in the games table");
    return *game;
}

std::vector<std::pair<std::string, std::string>> LeaderboardNames()
{
    std::vector<std::pair<std::string, std::string>> names;
    auto add = [&names](int leaderboard, const std::string& name) {
        const std::string id = CLAIdMgr::Instance().GetLeaderboardId(leaderboard);
        if (!id.empty())
            names.emplace_back(id, name);
    };
    for (const GameInfo& game : Games()) {
        if (game.Race.Leaderboard == game.Arcade.Leaderboard) {
            add(game.Race.Leaderboard, game.Name);
            continue;
        }
        add(game.Race.Leaderboard, std::string(game.Name) + ", race");
        add(game.Arcade.Leaderboard, std::string(game.Name) + ", arcade");
    }
    return names;
}
