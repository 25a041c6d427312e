// The desktop's stand-in for an online leaderboard service: the best ten
// scores per leaderboard identifier, kept in one file of the private directory.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

class Leaderboard {
public:
    static constexpr size_t kKept = 10;
    /// Far more than the game's boards fill; a larger file reads as empty.
    static constexpr size_t kMaxFileBytes = 256 * 1024;

    /// Scores live in `path` ("identifier<TAB>score" lines, best first).
    explicit Leaderboard(std::string path);

    /// Records `score` for `id`; false when the id is unusable (empty, control
    /// bytes) or the file could not be written (then the old file stays).
    bool submit(const std::string& id, long long score);

    /// Every identifier with its scores, best first; an unreadable file is empty.
    std::map<std::string, std::vector<long long>> load() const;

private:
    std::string path_;
};

/// Each identifier's name for people, in the order they are shown.
using BoardNames = std::vector<std::pair<std::string, std::string>>;

/// The boards as a player reads them, one a line, best first: "Tap game:
/// 122, 15, 3". Boards of identifiers without a name follow under the
/// identifier.
std::string boardsText(const std::map<std::string, std::vector<long long>>& boards, const BoardNames& names);
