// RANK with a world leaderboard server: the host's own box shows each of the
// game's boards as the server ranks them, its top and the player's own place,
// read beside the game (a thread on the desktop, the page's fetches in a
// browser) so that no frame waits for them.
#pragma once

#include "gamehostservices.h"
#include "leaderboard.h"

#include <memory>
#include <string>

class RankBox {
public:
    /// Boards come from the server at `serverUrl`; the player's own rows are `playerId`'s.
    RankBox(std::string serverUrl, std::string playerId, GameHostServices& services);
    ~RankBox();
    RankBox(const RankBox&) = delete;
    RankBox& operator=(const RankBox&) = delete;

    /// A box that says the boards are on their way, and then, in its place,
    /// `boards` (identifier, name for people) as the server ranks them; when
    /// the server cannot be reached, why, and `localText`.
    void show(const BoardNames& boards, const std::string& localText);

    /// The rows of each board's top.
    static constexpr int kTop = 10;
    /// Where `board`'s top and `playerId`'s place are read.
    static std::string boardUrl(const std::string& serverUrl, const std::string& board, const std::string& playerId);
    /// What the box says while the boards are on their way, and when they cannot be read.
    static constexpr const char* kTitle = "World boards";
    static constexpr const char* kFetching = "Fetching the world boards\u2026";
    /// What a board says with no one on it, and below its rows when the player is not among them.
    static constexpr const char* kEmptyBoard = "Nobody is on this board yet.";
    static constexpr const char* kNotOnBoard = "You are not on this board yet.";
    static std::string unreachable(const std::string& why, const std::string& localText);

private:
    struct State; // the host's own
    std::unique_ptr<State> state_;
};
