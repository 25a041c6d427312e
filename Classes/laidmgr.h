// Leaderboard and achievement numbers to the identifiers the host's
// leaderboard service expects, read once from the text "la.txt".
#pragma once

#include <map>
#include <string>

class CIni;

class CLAIdMgr {
public:
    /// Built on first use from "la.txt".
    static CLAIdMgr& Instance();
    /// Both tables from the "Leaderboard" and "Achievement" sections.
    explicit CLAIdMgr(CIni* ini);

    /// The identifier for n, or "".
    std::string GetLeaderboardId(int n) const { return Find(Leaderboards_, n); }
    std::string GetAchievementId(int n) const { return Find(Achievements_, n); }

    /// map[id] = val for each record of the section, later records winning.
    static void Load(CIni* ini, const std::string& section, std::map<int, std::string>& map);

private:
    static std::string Find(const std::map<int, std::string>& map, int n);

    std::map<int, std::string> Leaderboards_;
    std::map<int, std::string> Achievements_;
};
