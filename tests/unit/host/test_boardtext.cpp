// A world board's address, and its text in the desktop's box from the
// server's answers: good ones, the player inside and outside the top, and
// answers that are no board.
#include <gtest/gtest.h>

#include "boardtext.h"
#include "rankbox.h"

#include <string>

namespace {

const std::string kMe = "player-me";

// A row of an answer: `rank`, its score, and the player's name.
std::string row(int rank, int score, const std::string& player)
{
    return "{\"rank\":" + std::to_string(rank) + ",\"score\":" + std::to_string(score) + ",\"name\":\"Frog " + player +
           "\",\"run\":\"run-" + std::to_string(rank) + "\",\"player\":\"player-" + player + "\"}";
}

std::string answer(const std::string& top, const std::string& around)
{
    return "{\"board\":\"b\",\"top\":[" + top + "],\"around\":[" + around + "]}";
}

TEST(BoardText, ABoardIsReadAtAnAddressWhereItsIdentifierIsOnePartOfThePath)
{
    EXPECT_EQ(RankBox::boardUrl("http://h:1", "example.leaderboard.tap", "player-ab"),
              "http://h:1/v1/boards/example.leaderboard.tap?limit=10&around=player-ab");
    EXPECT_EQ(RankBox::boardUrl("http://h:1/pond/", "a/b?c&d e", "p"),
              "http://h:1/pond/v1/boards/a%2fb%3fc%26d%20e?limit=10&around=p");
}

TEST(BoardText, ShowsTheTopAndThePlayersOwnPlace)
{
    struct Case {
        const char* what;
        std::string answer;
        std::string text;
    };
    const std::string top3 = row(1, 30, "a") + "," + row(2, 20, "me") + "," + row(3, 10, "c");
    const Case cases[] = {
        {"nobody yet", answer("", ""), "Nobody is on this board yet."},
        {"inside the top", answer(top3, row(1, 30, "a") + "," + row(2, 20, "me") + "," + row(3, 10, "c")),
         "1. Frog a: 30\n2. Frog me: 20 (you)\n3. Frog c: 10"},
        {"not on it", answer(row(1, 30, "a"), ""), "1. Frog a: 30\nYou are not on this board yet."},
        {"right below the top", answer(top3, row(3, 10, "c") + "," + row(4, 9, "me") + "," + row(5, 8, "e")),
         "1. Frog a: 30\n2. Frog me: 20 (you)\n3. Frog c: 10\n4. Frog me: 9 (you)\n5. Frog e: 8"},
        {"far below", answer(top3, row(40, 5, "d") + "," + row(41, 4, "me")),
         "1. Frog a: 30\n2. Frog me: 20 (you)\n3. Frog c: 10\n\u2026\n40. Frog d: 5\n41. Frog me: 4 (you)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(boardText(c.answer, kMe).value_or("(none)"), c.text) << c.what;
}

TEST(BoardText, AnAnswerThatIsNoBoardGivesNoText)
{
    const char* const answers[] = {
        "",
        "not json",
        "[]",
        "{\"around\":[]}",
        "{\"top\":{}}",
        "{\"top\":[{\"rank\":\"1\",\"score\":3,\"name\":\"n\",\"player\":\"p\"}]}",
        "{\"top\":[{\"rank\":1,\"score\":3.5,\"name\":\"n\",\"player\":\"p\"}]}",
        "{\"top\":[{\"rank\":1,\"score\":3,\"player\":\"p\"}]}",
        "{\"top\":[],\"around\":[7]}",
    };
    for (const char* text : answers)
        EXPECT_FALSE(boardText(text, kMe)) << text;
}

} // namespace
