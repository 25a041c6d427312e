// The runs the game finished, waiting to go to the world leaderboard server:
// one file each in the private folder's "leaderboard/outbox/", written before
// anything is sent and removed once the server has answered it, so a run is
// never lost, and (being sent under one run id) never counted twice.
#pragma once

#include "settings.h"

#include <string>
#include <vector>

/// The private folder's part for the world boards: the player, the runs waiting to be sent.
std::string worldBoardsDir(const Settings& settings);

/// With a leaderboard-url the run is recorded (into worldBoardsDir unless a
/// recording file is named), so each finished game goes with its recording.
void recordForWorldBoards(Settings& settings);

class RunOutbox {
public:
    /// Keeps its files under `folder`, where the player's id and key are made
    /// on first use; `playerName` empty: the default name of the id.
    RunOutbox(std::string folder, const std::string& playerName);

    /// A finished game on `board` with `score`, and the recording of its run:
    /// the request the server is sent, under a new run id. False when it cannot be written.
    bool add(const std::string& board, long long score, const std::string& recording);
    /// The waiting requests' files, oldest first.
    std::vector<std::string> waiting() const;

    const std::string& playerId() const { return playerId_; }
    const std::string& playerName() const { return playerName_; }

private:
    void loadOrMakePlayer();

    std::string folder_, playerId_, key_, playerName_;
};
