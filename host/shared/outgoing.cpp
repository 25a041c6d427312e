// Outgoing titles and commands mapped to the desktop's actions.
#include "outgoing.h"

#include "games.h"
#include "hostwords.h"
#include "json.h"
#include "numbers.h"
#include "unpacker.h"

#include <algorithm>
#include <cctype>

namespace {

const std::string kSeparator = HostWords::kSeparator;

// "BOARD,SCORE", split at the last comma.
bool splitScore(const std::string& param, std::string& board, long long& score)
{
    auto comma = param.rfind(',');
    int64_t value = 0;
    if (comma == std::string::npos || !parseInt(param.substr(comma + 1), INT64_MIN, INT64_MAX, value))
        return false;
    board = param.substr(0, comma);
    score = value;
    return true;
}

} // namespace

OutgoingHandler::OutgoingHandler(HostServices& services, const std::string& privateDir, std::string storeTemplate)
    : services_(services),
      privateDir_(privateDir),
      analytics_(privateDir + "analytics.log"),
      leaderboard_(privateDir + "leaderboard.txt"),
      storeTemplate_(std::move(storeTemplate))
{}

bool OutgoingHandler::isScoreSubmitted(const std::string& title, const std::string& text, std::string& board,
                                       long long& score)
{
    const std::string command = "submit_score" + kSeparator;
    if (title != HostWords::kCommand || text.rfind(command, 0) != 0)
        return false;
    return splitScore(text.substr(command.size()), board, score);
}

bool OutgoingHandler::isValidAppId(const std::string& id)
{
    return !id.empty() &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '_'; });
}

void OutgoingHandler::handle(const std::string& title, const std::string& text)
{
    if (title == HostWords::kCommand) {
        auto sep = text.find(kSeparator);
        if (sep == std::string::npos)
            command(text, "");
        else
            command(text.substr(0, sep), text.substr(sep + kSeparator.size()));
    } else if (title == HostWords::kAnalyticsPage) {
        if (!analytics_.page(text))
            services_.log("analytics: cannot write the log");
    } else if (title == HostWords::kAnalyticsEvent) {
        if (!analytics_.event(text))
            services_.log("analytics: cannot write the log");
    } else if (title == HostWords::kDownload) {
        download(text);
    } else if (title == HostWords::kCancelDownload) {
        services_.cancelDownload(text);
    } else {
        services_.showMessageBox(title, text);
    }
}

void OutgoingHandler::command(const std::string& word, const std::string& param)
{
    if (word == "hide_ad" || word == "show_ad" || word == "show_fullad") {
        services_.log("ads: " + word + " (no ads " + services_.where() + ")");
    } else if (word == "openstore") {
        openStore(param);
    } else if (word == "submit_score") {
        submitScore(param);
    } else if (word == "show_leaderboard") {
        showLeaderboards();
    } else if (word == "share") {
        auto sep = param.find(kSeparator);
        std::string shared = sep == std::string::npos ? param : param.substr(0, sep) + "\n" + param.substr(sep + 2);
        services_.share(shared);
        services_.log("share: " + jsonString(shared));
    } else if (word == "exit") {
        services_.log("exit: " + jsonString(param));
        services_.requestExit();
    } else {
        services_.log("cmd: unknown command " + jsonString(word) + " " + jsonString(param));
    }
}

void OutgoingHandler::showLeaderboards()
{
    const BoardNames names = LeaderboardNames();
    std::string local = boardsText(leaderboard_.load(), names);
    if (showBoards_)
        showBoards_(names, local);
    else
        services_.showMessageBox("Leaderboards", local);
}

void OutgoingHandler::openStore(const std::string& id)
{
    if (!isValidAppId(id)) {
        services_.log("openstore: refused app id " + jsonString(id));
        return;
    }
    if (storeTemplate_.empty()) {
        services_.showMessageBox("Store", "No store address is set up for this game, so its store page cannot open.");
        return;
    }
    std::string url = storeTemplate_;
    for (auto at = url.find("{id}"); at != std::string::npos; at = url.find("{id}", at + id.size()))
        url.replace(at, 4, id);
    services_.openStore(url);
}

void OutgoingHandler::submitScore(const std::string& param)
{
    std::string id;
    long long score = 0;
    if (!splitScore(param, id, score)) {
        services_.log("submit_score: refused " + jsonString(param));
        return;
    }
    bool ok = leaderboard_.submit(id, score);
    services_.log("submit_score: " + jsonString(id) + " " + std::to_string(score) + (ok ? "" : " not recorded"));
}

bool OutgoingHandler::splitDownload(const std::string& text, const std::string& privateDir, Download& out)
{
    auto joint = text.rfind("," + privateDir);
    if (joint == std::string::npos || !isSafeEntryName(text.substr(joint + 1 + privateDir.size())))
        return false;
    out = {text.substr(0, joint), text.substr(joint + 1 + privateDir.size())};
    return true;
}

void OutgoingHandler::download(const std::string& text)
{
    Download request;
    if (splitDownload(text, privateDir_, request)) {
        services_.startDownload(request.url, privateDir_ + request.target);
        return;
    }
    // Refused; the downloader still reports the failure to the address the game most likely sent.
    services_.log("download: refused, no target inside the private directory: " + jsonString(text));
    services_.startDownload(text.substr(0, text.rfind(',')), "");
}
