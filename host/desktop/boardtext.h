// A world board as the desktop's box shows it, from the server's answer.
#pragma once

#include <optional>
#include <string>

/// The text of one board from the server's JSON answer (its "top" and
/// "around" rows): the top a row each ("1. Frog 0412: 31"), then, when the
/// player is outside it, their place with its neighbours; the player's own
/// row ends in "(you)". Nothing when the answer is not a board.
std::optional<std::string> boardText(const std::string& answer, const std::string& playerId);
