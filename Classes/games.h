// The table of mini-games: a row for each (gameinfo.h), in the mode scene's
// order. A new game is one more row.
#pragma once

#include "gameinfo.h"

#include <string>
#include <utility>
#include <vector>

/// Every game, in the mode scene's order.
const std::vector<GameInfo>& Games();
/// The game numbered `id`; an unknown one is a programming error.
const GameInfo& GameOf(int id);

/// One more game at the table's end for as long as it lives: a game built
/// outside the table, as a test builds one. Its number must be new.
class ExtraGame {
public:
    explicit ExtraGame(GameInfo game);
    ~ExtraGame();
    ExtraGame(const ExtraGame&) = delete;
    ExtraGame& operator=(const ExtraGame&) = delete;
};

/// Every leaderboard's identifier with its name for people, in the games'
/// order: the game's name, and the mode's where the modes keep apart boards
/// ("Sorting game, race").
std::vector<std::pair<std::string, std::string>> LeaderboardNames();
