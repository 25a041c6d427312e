// One row of the games table: everything the rest of the program learns of a
// game. A leaf header, so a play scene can be handed its own row.
#pragma once

#include <vector>

namespace eng {
class Scene;
}
class CSceneCallBack;

/// Where one mode of a game books its score: the slot of its best in the save
/// file (CGameData) and the number of its leaderboard in "la.txt".
struct ScoreBooking {
    int BestSlot;
    int Leaderboard;
};

/// A desktop play key: its name in the window, and what it taps, as the
/// game's play scene numbers its targets (CPlayScene::KeyPoint).
struct PlayKey {
    const char* Name;
    int Target;
};

/// A line of the keys' help: the keys, and what they do.
struct KeysHelp {
    const char* Keys;
    const char* Does;
};

struct GameInfo {
    /// The game's number as CGData's play mode holds it.
    int Id;
    /// What a player calls it.
    const char* Name;
    /// The sprite frames of the mode scene's button for the game.
    const char* Button;
    /// Builds the game's play scene for this row, auto-released.
    eng::Scene* (*CreateScene)(const GameInfo& game, CSceneCallBack* callback);
    ScoreBooking Race;
    ScoreBooking Arcade;
    std::vector<PlayKey> Keys;
    KeysHelp Help;
};
