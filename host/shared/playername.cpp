#include "playername.h"

#include <algorithm>
#include <cstdio>

bool isValidPlayerName(const std::string& name)
{
    return !name.empty() && name.size() <= kMaxPlayerName && name.front() != ' ' && name.back() != ' ' &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) { return c >= 0x20 && c < 0x7f; });
}

std::string defaultPlayerName(const std::string& playerId)
{
    unsigned digits = 0;
    for (unsigned char c : playerId)
        digits = (digits * 31 + c) % 10000;
    char name[16];
    std::snprintf(name, sizeof name, "Frog %04u", digits);
    return name;
}
