// The table of mini-games: for each, the mode scene's button, the play scene
// the scene manager builds, and where a finished game's score is booked in
// each mode. A new game is one more row.
#pragma once

#include "gstoragedata.h"

#include <string>
#include <utility>
#include <vector>

namespace eng {
class Scene;
}
class CSceneCallBack;

/// Where one mode of a game keeps its best score, and its leaderboard.
struct ScoreBooking {
    BestScore Best;
    int Leaderboard;
};

struct GameInfo {
    /// The game's number as CGData's play mode holds it.
    int Id;
    /// What a player calls it.
    const char* Name;
    /// The sprite frames of the mode scene's button for the game.
    const char* Button;
    /// Builds the game's play scene, auto-released.
    eng::Scene* (*CreateScene)(CSceneCallBack* callback);
    ScoreBooking Race;
    ScoreBooking Arcade;
};

/// Every game, in the mode scene's order.
const std::vector<GameInfo>& Games();
/// The game numbered `id`; an unknown one is a programming error.
const GameInfo& GameOf(int id);

/// Every leaderboard's identifier with its name for people, in the games'
/// order: the game's name, and the mode's where the modes keep apart boards
/// ("Sorting game, race").
std::vector<std::pair<std::string, std::string>> LeaderboardNames();
