// What both hosts' RANK boxes agree on.
#include "rankbox.h"

#include "hex.h"
#include "runsender.h"

#include <cctype>

namespace {

// Everything but letters, digits and "-._~" as %XX, so a board's identifier stays one part of the path.
std::string percentEncoded(const std::string& text)
{
    std::string out;
    for (unsigned char c : text)
        out += std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'
                   ? std::string(1, char(c))
                   : "%" + hexEncode(std::string(1, char(c)));
    return out;
}

} // namespace

std::string RankBox::boardUrl(const std::string& serverUrl, const std::string& board, const std::string& playerId)
{
    return serverAddress(serverUrl, "v1/boards/" + percentEncoded(board) + "?limit=" + std::to_string(kTop) +
                                        "&around=" + percentEncoded(playerId));
}

std::string RankBox::unreachable(const std::string& why, const std::string& localText)
{
    return "The world boards cannot be read now (" + why + ").\n\nYour own best scores here:\n" + localText;
}
