// The host's side of the game's outgoing channel: every (title, text) pair the
// game hands to the message-box facility is read and turned into an action here.
#pragma once

#include "analyticslog.h"
#include "hostservices.h"
#include "leaderboard.h"

#include <functional>
#include <string>

class OutgoingHandler {
public:
    /// Files go to `privateDir` (ends in "/"); `storeTemplate` holds "{id}",
    /// or is empty where there is no store page.
    OutgoingHandler(HostServices& services, const std::string& privateDir, std::string storeTemplate);

    /// From now on the leaderboards request calls `show` with every board's
    /// name for people and the text of the local boards, instead of showing those.
    using ShowBoards = std::function<void(const BoardNames& names, const std::string& localText)>;
    void showBoardsWith(ShowBoards show) { showBoards_ = std::move(show); }

    /// Acts on one message and returns at once (downloads run elsewhere).
    void handle(const std::string& title, const std::string& text);

    /// True when `id` is safe to put into a store address.
    static bool isValidAppId(const std::string& id);

private:
    struct Act; // one action for each thing a message reads as
    void showLeaderboards();
    void openStore(const std::string& id);
    /// A line for the log under its subject (mostly a request's word).
    void log(const char* subject, const std::string& line);

    HostServices& services_;
    std::string privateDir_;
    AnalyticsLog analytics_;
    Leaderboard leaderboard_;
    std::string storeTemplate_;
    ShowBoards showBoards_;
};
