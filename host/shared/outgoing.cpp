// Outgoing titles and commands mapped to the desktop's actions.
#include "outgoing.h"

#include "games.h"
#include "json.h"
#include "requestreader.h"

#include <algorithm>
#include <cctype>

struct OutgoingHandler::Act {
    OutgoingHandler& host;
    const std::string& text; // as the game sent it

    void operator()(const HostRequest& request) { std::visit(*this, request); }
    void operator()(const Request::ShowAd&) { ad(Request::ShowAd::kWord); }
    void operator()(const Request::HideAd&) { ad(Request::HideAd::kWord); }
    void operator()(const Request::ShowFullAd&) { ad(Request::ShowFullAd::kWord); }
    void operator()(const Request::OpenStore& r) { host.openStore(r.appId); }
    void operator()(const Request::SubmitScore& r)
    {
        bool ok = host.leaderboard_.submit(r.board, r.score);
        host.log(r.kWord, jsonString(r.board) + " " + std::to_string(r.score) + (ok ? "" : " not recorded"));
    }
    void operator()(const Request::Share& r)
    {
        std::string shared = r.more.empty() ? r.text : r.text + "\n" + r.more;
        host.services_.share(shared);
        host.log(r.kWord, jsonString(shared));
    }
    void operator()(const Request::ShowLeaderboard&) { host.showLeaderboards(); }
    void operator()(const Request::Exit& r)
    {
        host.log(r.kWord, jsonString(r.prompt));
        host.services_.requestExit();
    }
    void operator()(const Request::AnalyticsPage& r) { analytics(host.analytics_.page(r.name)); }
    void operator()(const Request::AnalyticsEvent& r) { analytics(host.analytics_.event(r)); }
    void operator()(const Request::Download& r)
    {
        // Refused without a path; the downloader still reports the failure to the address the game most likely sent.
        if (r.path.empty())
            host.services_.log("download: refused, no target inside the private directory: " + jsonString(text));
        host.services_.startDownload(r.url, r.path);
    }
    void operator()(const Request::CancelDownload& r) { host.services_.cancelDownload(r.url); }
    void operator()(const Request::UnknownCommand& c)
    {
        host.services_.log("cmd: unknown command " + jsonString(c.word) + " " + jsonString(c.param));
    }
    void operator()(const Request::Unreadable& u)
    {
        if (u.what == Request::AnalyticsEvent::kChannel)
            analytics(host.analytics_.malformedEvent(u.text));
        else
            host.log(u.what.c_str(), "refused " + jsonString(u.text));
    }
    void operator()(const Request::PlainMessage& m) { host.services_.showMessageBox(m.title, m.text); }

    void ad(const char* word) { host.log("ads", std::string(word) + " (no ads " + host.services_.where() + ")"); }
    void analytics(bool written)
    {
        if (!written)
            host.services_.log("analytics: cannot write the log");
    }
};

OutgoingHandler::OutgoingHandler(HostServices& services, const std::string& privateDir, std::string storeTemplate)
    : services_(services),
      privateDir_(privateDir),
      analytics_(privateDir + "analytics.log"),
      leaderboard_(privateDir + "leaderboard.txt"),
      storeTemplate_(std::move(storeTemplate))
{}

bool OutgoingHandler::isValidAppId(const std::string& id)
{
    // all_of is true for empty text, hence the separate test. Taking the character as unsigned
    // char keeps bytes above 0x7f within what isalnum accepts.
    return !id.empty() &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '_'; });
}

void OutgoingHandler::handle(const std::string& title, const std::string& text)
{
    std::visit(Act{*this, text}, readMessage(title, text, privateDir_));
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
        log(Request::OpenStore::kWord, "refused app id " + jsonString(id));
        return;
    }
    if (storeTemplate_.empty()) {
        services_.showMessageBox("Store", "No store address is set up for this game, so its store page cannot open.");
        return;
    }
    std::string url = storeTemplate_;
    for (auto at = url.find("{id}"); at != std::string::npos; at = url.find("{id}", at + id.size()))
        url.replace(at, 4, id);
    log(Request::OpenStore::kWord, url);
    services_.openStore(url);
}

void OutgoingHandler::log(const char* subject, const std::string& line)
{
    services_.log(std::string(subject) + ": " + line);
}
