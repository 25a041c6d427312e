// The games table.
#include "games.h"

#include "gdata.h"
#include "playscene1.h"
#include "playscene2.h"

#include "eng/check.h"

#include <algorithm>

// Holds one row per game and finds a row by its play mode number. The table is built on the first
// call and never changes, so references to its rows stay valid.
const std::vector<GameInfo>& Games()
{
    // Both tap modes share one leaderboard; leaderboard 2 is not used.
    static const std::vector<GameInfo> games = {
        {CGData::kPlayTap,
         "mode1",
         CPlayScene1::Create,
         {{&CGameData::GetBeatRaceScore, &CGameData::SetBeatRaceScore}, 1},
         {{&CGameData::GetBeatArcadeScore, &CGameData::SetBeatArcadeScore}, 1}},
        {CGData::kPlaySort,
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
    // Checked before the dereference: 0, the play mode CGData starts with, matches no row.
    ENG_CHECK(game != games.end(), "no game of that play mode in the games table");
    return *game;
}
