// Local leaderboard file: read whole, update, write back atomically.
#include "leaderboard.h"

#include "numbers.h"
#include "outsidetext.h"

#include "eng/fileutils.h"

#include <algorithm>
#include <functional>

// Keeps the best scores for each id in a text file, one line per score with the id, a tab and the
// number. Nothing is cached: submit and describe both start from load, so the file is the only
// state.
Leaderboard::Leaderboard(std::string path) : path_(std::move(path)) {}

std::map<std::string, std::vector<long long>> Leaderboard::load() const
{
    std::map<std::string, std::vector<long long>> boards;
    std::vector<unsigned char> bytes;
    // Past the cap it is not a board the game wrote: read as damaged, replaced by the next score.
    eng::FileUtils::readRegularFile(path_, bytes, kMaxFileBytes, eng::FileUtils::Links::Refuse);
    TextInput in({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    std::string line;
    while (in.readLine(kMaxFileBytes, line) != LineRead::End) {
        auto tab = line.rfind('\t');
        if (tab == std::string::npos || tab == 0)
            continue;
        // A damaged line is dropped; the rest of the board stays usable.
        int64_t score = 0;
        if (parseInt(line.substr(tab + 1), INT64_MIN, INT64_MAX, score))
            boards[line.substr(0, tab)].push_back(score);
    }
    return boards;
}

bool Leaderboard::submit(const std::string& id, long long score)
{
    // A tab or line feed in an id would break the line format.
    if (id.empty() || std::any_of(id.begin(), id.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }))
        return false;
    auto boards = load();
    auto& scores = boards[id];
    scores.push_back(score);
    std::sort(scores.begin(), scores.end(), std::greater<>());
    // The list is sorted highest first, so the cut drops the lowest scores, possibly the one just
    // submitted.
    if (scores.size() > kKept)
        scores.resize(kKept);
    std::string text;
    for (auto& [name, list] : boards)
        for (long long s : list)
            text += name + "\t" + std::to_string(s) + "\n";
    return eng::FileUtils::writeFileAtomically(path_, text.data(), text.size());
}

std::string boardsText(const std::map<std::string, std::vector<long long>>& boards, const BoardNames& names)
{
    if (boards.empty())
        return "No scores yet.";
    std::string text;
    auto line = [&text](const std::string& name, const std::vector<long long>& scores) {
        text += (text.empty() ? "" : "\n") + name + ":";
        for (size_t i = 0; i < scores.size(); ++i)
            text += (i ? ", " : " ") + std::to_string(scores[i]);
    };
    auto unnamed = boards;
    for (const auto& [id, name] : names)
        if (auto board = unnamed.find(id); board != unnamed.end()) {
            line(name, board->second);
            unnamed.erase(board);
        }
    for (const auto& [id, scores] : unnamed)
        line(id, scores);
    return text;
}
