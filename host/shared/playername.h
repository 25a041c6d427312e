// A player's name on the world boards: the rule the game's settings and the
// leaderboard server both keep, and the name a player has until they choose one.
#pragma once

#include <string>

constexpr size_t kMaxPlayerName = 32;

/// 1 to kMaxPlayerName printable ASCII characters, no space at either end.
bool isValidPlayerName(const std::string& name);

/// "Frog" and four digits from `playerId`.
std::string defaultPlayerName(const std::string& playerId);
