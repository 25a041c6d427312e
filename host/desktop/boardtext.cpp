// The server's board answer read with nlohmann-json, which checks what it is given.
#include "boardtext.h"

#include "rankbox.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace {

struct Row {
    long long rank = 0, score = 0;
    std::string name, player;
};

// False when `rows` is not a list of rows.
bool readRows(const nlohmann::json& rows, std::vector<Row>& out)
{
    if (!rows.is_array())
        return false;
    for (const auto& row : rows) {
        if (!row.is_object() || !row.value("rank", nlohmann::json()).is_number_integer() ||
            !row.value("score", nlohmann::json()).is_number_integer() ||
            !row.value("name", nlohmann::json()).is_string() || !row.value("player", nlohmann::json()).is_string())
            return false;
        out.push_back({row["rank"].get<long long>(), row["score"].get<long long>(), row["name"].get<std::string>(),
                       row["player"].get<std::string>()});
    }
    return true;
}

} // namespace

std::optional<std::string> boardText(const std::string& answer, const std::string& playerId)
{
    const auto board = nlohmann::json::parse(answer, nullptr, false);
    std::vector<Row> top, around;
    if (!board.is_object() || !readRows(board.value("top", nlohmann::json()), top) ||
        !readRows(board.value("around", nlohmann::json::array()), around))
        return std::nullopt;
    if (top.empty())
        return RankBox::kEmptyBoard;
    std::string text;
    auto line = [&](const Row& row) {
        text += (text.empty() ? "" : "\n") + std::to_string(row.rank) + ". " + row.name + ": " +
                std::to_string(row.score) + (row.player == playerId ? " (you)" : "");
    };
    for (const Row& row : top)
        line(row);
    long long last = top.back().rank;
    for (const Row& row : around) {
        if (row.rank <= last)
            continue;
        if (row.rank > last + 1)
            text += "\n\u2026";
        line(row);
        last = row.rank;
    }
    if (around.empty())
        text += std::string("\n") + RankBox::kNotOnBoard;
    return text;
}
