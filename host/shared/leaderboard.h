// The desktop's stand-in for an online leaderboard service: the best ten
// scores per leaderboard identifier, kept in one file of the private directory.
#pragma once

#include <map>
#include <string>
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

    /// The boards as text for a message box.
    std::string describe() const;

private:
    std::string path_;
};
