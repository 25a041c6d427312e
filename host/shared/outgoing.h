// The host's side of the game's outgoing channel: every (title, text) pair the
// game hands to the message-box facility is turned into an action here.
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

    /// True when (title, text) is the game's "submit_score" command, with its
    /// board and score.
    static bool isScoreSubmitted(const std::string& title, const std::string& text, std::string& board,
                                 long long& score);

    /// True when `id` is safe to put into a store address.
    static bool isValidAppId(const std::string& id);

    /// A "@download@" text split into its address and its target inside
    /// `privateDir`, as a path relative to it.
    struct Download {
        std::string url, target;
    };
    /// The game joins address and target with a comma, and its targets always
    /// lie in the private directory; the address may hold commas of its own.
    /// False when no safe target inside `privateDir` follows a comma.
    static bool splitDownload(const std::string& text, const std::string& privateDir, Download& out);

private:
    void command(const std::string& word, const std::string& param);
    void showLeaderboards();
    void openStore(const std::string& id);
    void submitScore(const std::string& param);
    void download(const std::string& text);

    HostServices& services_;
    std::string privateDir_;
    AnalyticsLog analytics_;
    Leaderboard leaderboard_;
    std::string storeTemplate_;
    ShowBoards showBoards_;
};
