// Player names: the rule for a chosen one, and the default of each player id.
#include <gtest/gtest.h>

#include "playername.h"

#include <regex>
#include <vector>

namespace {

TEST(PlayerName, PrintableAsciiOfBoundedLengthWithoutSpacesAtTheEnds)
{
    for (const std::string& name : std::vector<std::string>{"Frog 0001", "A", "a-b_c!?", std::string(32, 'F')})
        EXPECT_TRUE(isValidPlayerName(name)) << name;
    for (const std::string& name : std::vector<std::string>{
             "", " Frog", "Frog ", std::string(33, 'F'), std::string("Fr\0g", 4), "Fr\tog", "Fr\xc3\xb6g", "Frog\x7f"})
        EXPECT_FALSE(isValidPlayerName(name)) << name;
}

TEST(PlayerName, TheDefaultIsFrogAndFourDigitsOfTheId)
{
    const std::string name = defaultPlayerName("player-0123456789abcdef");
    EXPECT_TRUE(std::regex_match(name, std::regex("Frog [0-9]{4}"))) << name;
    EXPECT_TRUE(isValidPlayerName(name));
    EXPECT_EQ(defaultPlayerName("player-0123456789abcdef"), name);
    EXPECT_NE(defaultPlayerName("player-0123456789abcdee"), name);
}

} // namespace
