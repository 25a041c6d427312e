// Test helper: bytes written as hexadecimal text, for the tables of known
// answers ("61F9C380" is four bytes).
#pragma once

#include <string>
#include <vector>

/// Two digits a byte; a trailing odd digit is left out.
inline std::vector<unsigned char> Hex(const std::string& hex)
{
    std::vector<unsigned char> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<unsigned char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}
