// The games table.
#include "games.h"

#include "laidmgr.h"
#include "playscene1.h"
#include "playscene2.h"

#include "eng/check.h"

#include <algorithm>
#include <utility>

namespace {

std::vector<GameInfo>& Table()
{
    // A row: number, name, mode button, play scene; the race's and the
    // arcade's {best-score slot, leaderboard}; the play keys {window name,
    // the scene's target}; their help. Both tap modes share one leaderboard;
    // leaderboard 2 is not used. The save file's first four slots are these
    // games', in this order.
    static std::vector<GameInfo> games = {
        {1,
         "Tap game",
         "mode1",
         CPlayScene1::Create,
         {0, 1},
         {1, 1},
         {{"D", 0},
          {"F", 1},
          {"J", 2},
          {"K", 3},
          {"1", 0},
          {"2", 1},
          {"3", 2},
          {"4", 3},
          {"Keypad 1", 0},
          {"Keypad 2", 1},
          {"Keypad 3", 2},
          {"Keypad 4", 3}},
         {"D F J K, 1 2 3 4", "tap game: tap column 1 to 4 of the row to tap now"}},
        {2,
         "Sorting game",
         "mode2",
         CPlayScene2::Create,
         {2, 3},
         {3, 4},
         {{"Left", CFrog::COLOR}, {"A", CFrog::COLOR}, {"Right", CFrog::GRAY}, {"L", CFrog::GRAY}},
         {"Left or A, Right or L", "sorting game: press the colour, the grey basket"}},
    };
    return games;
}

} // namespace

const std::vector<GameInfo>& Games()
{
    return Table();
}

const GameInfo& GameOf(int id)
{
    const std::vector<GameInfo>& games = Games();
    const auto game = std::find_if(games.begin(), games.end(), [id](const GameInfo& g) { return g.Id == id; });
    // Checked before the dereference: 0, the play mode CGData starts with, matches no row.
    ENG_CHECK(game != games.end(), "no game of that play mode in the games table");
    return *game;
}

ExtraGame::ExtraGame(GameInfo game)
{
    const std::vector<GameInfo>& games = Table();
    ENG_CHECK(std::none_of(games.begin(), games.end(), [&game](const GameInfo& g) { return g.Id == game.Id; }),
              "a second game of one number in the games table");
    Table().push_back(std::move(game));
}

ExtraGame::~ExtraGame()
{
    Table().pop_back();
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
