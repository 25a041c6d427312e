// The page's RANK box: a card of the page's script, which fetches the boards
// and links each row to its run's recording.
#include "json.h"
#include "rankbox.h"

#include <emscripten.h>

struct RankBox::State {
    std::string serverUrl, playerId;
};

RankBox::RankBox(std::string serverUrl, std::string playerId, GameHostServices&)
    : state_(std::make_unique<State>(State{std::move(serverUrl), std::move(playerId)}))
{}

RankBox::~RankBox() = default;

// {"player":ID,"boards":[{"name":NAME,"url":URL},...],"title":TEXT,"fetching":TEXT,"empty":TEXT,
// "notOn":TEXT,"unreachable":TEXT}, the last with "{why}" where the reason goes.
void RankBox::show(const BoardNames& boards, const std::string& localText)
{
    std::string list;
    for (const auto& [board, name] : boards)
        list += std::string(list.empty() ? "" : ",") + "{\"name\":" + jsonString(name) +
                ",\"url\":" + jsonString(boardUrl(state_->serverUrl, board, state_->playerId)) + "}";
    std::string ask = "{\"player\":" + jsonString(state_->playerId) + ",\"boards\":[" + list +
                      "],\"title\":" + jsonString(kTitle) + ",\"fetching\":" + jsonString(kFetching) +
                      ",\"empty\":" + jsonString(kEmptyBoard) + ",\"notOn\":" + jsonString(kNotOnBoard) +
                      ",\"unreachable\":" + jsonString(unreachable("{why}", localText)) + "}";
    EM_ASM({ pondariaPage.showWorldBoards(JSON.parse(UTF8ToString($0))); }, ask.c_str());
}
