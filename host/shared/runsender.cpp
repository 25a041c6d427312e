// What both hosts' senders agree on, and the world boards of a host.
#include "runsender.h"

#include "gamehost.h"

#include <cstdio>

std::string serverAddress(const std::string& serverUrl, const std::string& path)
{
    return serverUrl + (serverUrl.empty() || serverUrl.back() != '/' ? "/" : "") + path;
}

std::string RunSender::runsUrl(const std::string& serverUrl)
{
    return serverAddress(serverUrl, "v1/runs");
}

// Another try for no answer, a busy or failing server, or its rate limit; any
// other answer is final (a refusal says why, and sending the run again would not change it).
bool RunSender::tryAgain(long status)
{
    return status == 0 || status == 408 || status == 429 || status >= 500;
}

WorldBoards::WorldBoards(const Settings& settings, GameHost& host)
    : outbox_(worldBoardsDir(settings), settings.playerName),
      sender_(settings.leaderboardUrl, outbox_,
              [](const std::string& line) { std::fprintf(stderr, "pondaria: %s\n", line.c_str()); }),
      rankBox_(settings.leaderboardUrl, outbox_.playerId(), host.services())
{
    host.keepRuns(&outbox_, [this] { sender_.wake(); });
    host.showBoardsWith(
        [this](const BoardNames& names, const std::string& localText) { rankBox_.show(names, localText); });
}
