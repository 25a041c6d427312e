// Sends the runs an outbox keeps to the world leaderboard server, beside the
// game (a thread on the desktop, the page's fetches in a browser): those that
// waited from earlier starts first, then each new one.
// A run the server answered (accepted or refused) leaves the outbox; one that
// could not be sent (offline, the server down or busy) waits and is tried
// again later, under the same run id, so the server counts it once.
#pragma once

#include "rankbox.h"
#include "runoutbox.h"

#include <functional>
#include <memory>
#include <string>

class RunSender {
public:
    using Log = std::function<void(const std::string&)>; // called beside the game (on the desktop: another thread)

    RunSender(std::string serverUrl, RunOutbox& outbox, Log log);
    /// Stops; a request under way ends within its timeout.
    ~RunSender();
    RunSender(const RunSender&) = delete;
    RunSender& operator=(const RunSender&) = delete;

    /// A run was added to the outbox: send it now.
    void wake();

    /// The address a run is posted to.
    static std::string runsUrl(const std::string& serverUrl);
    /// True when a request that got `status` (0: no answer) is to be sent again later.
    static bool tryAgain(long status);
    /// Seconds before a run that could not be sent is tried again: longer each time, up to some minutes.
    static constexpr int kFirstRetry = 5, kLastRetry = 300;

private:
    struct State; // the host's own
    std::unique_ptr<State> state_;
};

class GameHost;

/// The address of the server's `path` ("v1/runs").
std::string serverAddress(const std::string& serverUrl, const std::string& path);

/// A host's world boards, when it has a leaderboard-url: the outbox that
/// keeps each game `host` finishes, its sender, and the box RANK shows. Made
/// after the host and held apart from it, so the host goes first.
class WorldBoards {
public:
    WorldBoards(const Settings& settings, GameHost& host);

private:
    RunOutbox outbox_;
    RunSender sender_;
    RankBox rankBox_;
};
