// Leaderboard and achievement identifiers from "la.txt".
#include "laidmgr.h"

#include "ini.h"

// Keeps two tables from number to identifier, filled when the first Instance call parses the text;
// a missing section leaves its table empty, and lookups there give an empty string.
CLAIdMgr& CLAIdMgr::Instance()
{
    static CLAIdMgr mgr = [] {
        // The parsed text can go when the lambda ends, since Load copies the strings into the
        // tables.
        CIni ini("la.txt");
        return CLAIdMgr(&ini);
    }();
    return mgr;
}

CLAIdMgr::CLAIdMgr(CIni* ini)
{
    Load(ini, "Leaderboard", Leaderboards_);
    Load(ini, "Achievement", Achievements_);
}

void CLAIdMgr::Load(CIni* ini, const std::string& section, std::map<int, std::string>& map)
{
    CSection* s = ini ? ini->GetSection(section) : nullptr;
    if (!s)
        return;
    for (CRecord* r = s->First(); r; r = s->Next())
        map[r->ToInt("id")] = r->ToString("val");
}

std::string CLAIdMgr::Find(const std::map<int, std::string>& map, int n)
{
    const auto it = map.find(n);
    return it == map.end() ? std::string() : it->second;
}
