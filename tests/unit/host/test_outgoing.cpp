// Outgoing messages: each title and command reaches the right action, with a
// fake in place of the window's services.
#include <gtest/gtest.h>

#include "outgoing.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// Keeps each call in the order it came and carries none of them out, so a test can check both what
// was asked for and that nothing else was.
struct FakeServices : HostServices {
    std::vector<std::pair<std::string, std::string>> boxes, downloads;
    std::vector<std::string> clipboard, cancels, logs;
    int exits = 0;
    void showMessageBox(const std::string& t, const std::string& x) override { boxes.push_back({t, x}); }
    void setClipboard(const std::string& t) override { clipboard.push_back(t); }
    void requestExit() override { ++exits; }
    void startDownload(const std::string& u, const std::string& p) override { downloads.push_back({u, p}); }
    void cancelDownload(const std::string& u) override { cancels.push_back(u); }
    void log(const std::string& l) override { logs.push_back(l); }
    // Finds the part anywhere in any line, so the tests depend on a few words of a message and not
    // on its full text.
    bool logged(const std::string& part) const
    {
        for (auto& l : logs)
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }
};

// The process number keeps test programs running side by side out of each other's files. Tests
// within one process reuse the name, which works because TearDown removes the directory after
// each.
std::filesystem::path makeTestDir()
{
    auto dir = std::filesystem::temp_directory_path() / ("host_outgoing_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

class OutgoingTest : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // A file that does not exist reads as an empty string, so a check on its text fails without a
    // separate error.
    std::string file(const char* name)
    {
        std::ifstream in(dir_ / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Bytes 1 and 2 together part a command's name from its argument; a command without an
    // argument is the name alone.
    void cmd(const std::string& text) { handler_.handle("@cmd@", text); }

    std::filesystem::path dir_ = makeTestDir();
    FakeServices services_;
    // Members are built in the order they are declared, so the directory and the services have to
    // stay above the handler that takes them. The address names {id} twice to show that each place
    // is filled in.
    OutgoingHandler handler_{services_, dir_.string() + "/", "https://store.test/{id}?ref={id}"};
};

TEST_F(OutgoingTest, AnalyticsBecomeJsonLines)
{
    handler_.handle("@analytics_page@", "start");
    handler_.handle("@analytics_event@", "Play,1-2,Score=3|HighScore=9");
    handler_.handle("@analytics_event@", "StartGame,3,org.x,y");
    handler_.handle("@analytics_event@", "Play,no value");
    std::string log = file("analytics.log");
    EXPECT_NE(log.find("{\"kind\":\"page\",\"name\":\"start\",\"time\":"), std::string::npos) << log;
    EXPECT_NE(log.find("\"name\":\"Play\",\"key\":\"1-2\",\"value\":\"Score=3|HighScore=9\""), std::string::npos)
        << log;
    EXPECT_NE(log.find("\"key\":\"3\",\"value\":\"org.x,y\""), std::string::npos) << log;
    EXPECT_NE(log.find("{\"kind\":\"event\",\"name\":\"Play,no value\",\"malformed\":true,\"time\":"),
              std::string::npos)
        << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 4);
}

TEST_F(OutgoingTest, OpenStoreChecksTheAppId)
{
    // Letters, digits, a dot and an underscore are accepted. The loop below tries a slash, a
    // space, a question mark and no identifier at all.
    cmd("openstore\x01\x02org.good_game2");
    EXPECT_TRUE(services_.logged("https://store.test/org.good_game2?ref=org.good_game2"));
    // The literals are split after "\x02" because the escape would otherwise take the "a" of "a/b"
    // as one more hex digit.
    for (const char* bad : {"openstore\x01\x02"
                            "a/b",
                            "openstore\x01\x02"
                            "x y",
                            "openstore\x01\x02"
                            "q?r=1",
                            "openstore"}) {
        // Without this the accepted address from above, or an earlier refusal, would answer for
        // the current case.
        services_.logs.clear();
        cmd(bad);
        EXPECT_TRUE(services_.logged("refused")) << bad;
        EXPECT_FALSE(services_.logged("https://")) << bad;
    }
}

TEST_F(OutgoingTest, WithoutAStoreAddressOpenStoreSaysSoInABox)
{
    OutgoingHandler noStore{services_, dir_.string() + "/", ""};
    noStore.handle("@cmd@", "openstore\x01\x02org.good_game2");
    ASSERT_EQ(services_.boxes.size(), 1u);
    EXPECT_EQ(services_.boxes[0].first, "Store");
    EXPECT_FALSE(services_.logged("openstore: ")) << "nothing is opened";
}

TEST_F(OutgoingTest, ScoresKeepTheBestTenPerIdentifier)
{
    for (int s = 1; s <= 12; ++s)
        cmd("submit_score\x01\x02"
            "board.a," +
            std::to_string(s));
    cmd("submit_score\x01\x02"
        "board.b,7");
    cmd("submit_score\x01\x02"
        "board.b,x7"); // refused, not recorded
    Leaderboard board((dir_ / "leaderboard.txt").string());
    auto boards = board.load();
    EXPECT_EQ(boards["board.a"], (std::vector<long long>{12, 11, 10, 9, 8, 7, 6, 5, 4, 3}));
    EXPECT_EQ(boards["board.b"], (std::vector<long long>{7}));
    EXPECT_TRUE(services_.logged("refused"));
    cmd("show_leaderboard");
    ASSERT_EQ(services_.boxes.size(), 1u);
    EXPECT_EQ(services_.boxes[0].second, "board.a: 12, 11, 10, 9, 8, 7, 6, 5, 4, 3\nboard.b: 7")
        << "boards the game does not name show under their identifiers";
}

TEST_F(OutgoingTest, WithWorldBoardsTheLeaderboardsGoThereWithTheLocalOnesText)
{
    cmd("submit_score\x01\x02"
        "board.a,5");
    std::vector<std::string> shown;
    handler_.showBoardsWith([&shown](const BoardNames&, const std::string& localText) { shown.push_back(localText); });
    cmd("show_leaderboard");
    EXPECT_EQ(shown, (std::vector<std::string>{"board.a: 5"}));
    EXPECT_TRUE(services_.boxes.empty()) << "no box of the local boards";
}

TEST(BoardsText, OneBoardALineByItsNameInTheGivenOrderThenTheUnnamed)
{
    const BoardNames names = {{"id.tap", "Tap game"}, {"id.sort.race", "Sorting game, race"}, {"id.gone", "Gone"}};
    EXPECT_EQ(boardsText({{"id.sort.race", {35, 21, 4}}, {"id.tap", {122, 15, 3}}, {"id.old", {9}}}, names),
              "Tap game: 122, 15, 3\nSorting game, race: 35, 21, 4\nid.old: 9");
    EXPECT_EQ(boardsText({}, names), "No scores yet.");
}

TEST_F(OutgoingTest, ShareExitAdsAndUnknownTitles)
{
    cmd("share\x01\x02I have beaten 5 frogs, could you beat me?");
    EXPECT_EQ(services_.clipboard, (std::vector<std::string>{"I have beaten 5 frogs, could you beat me?"}));
    cmd("hide_ad");
    EXPECT_TRUE(services_.logged("hide_ad (no ads on a desktop)"));
    EXPECT_EQ(services_.exits, 0);
    cmd("exit\x01\x02rate");
    EXPECT_EQ(services_.exits, 1);
    handler_.handle("Hello", "a dialog");
    ASSERT_EQ(services_.boxes.size(), 1u);
    EXPECT_EQ(services_.boxes[0], (std::pair<std::string, std::string>{"Hello", "a dialog"}));
    cmd("dance");
    EXPECT_TRUE(services_.logged("unknown command"));
    EXPECT_EQ(services_.boxes.size(), 1u);
}

TEST_F(OutgoingTest, DownloadsSplitAtTheCommaBeforeThePrivateDirectory)
{
    const std::string priv = dir_.string() + "/";
    // The split is at the last comma that stands directly before the private directory, so commas
    // in the address survive, even one followed by that directory's name. A refused path still
    // reaches startDownload, as an empty string with its address, so the download is answered and
    // not dropped.
    const struct {
        std::string text, url, path;
    } cases[] = {
        {"http://h/more/start.php?app=x&v=1," + priv + "More/more.zip", "http://h/more/start.php?app=x&v=1",
         priv + "More/more.zip"},
        {"http://h/s.php?app=org.a,b&v=1," + priv + "More/more.zip", "http://h/s.php?app=org.a,b&v=1",
         priv + "More/more.zip"}, // a comma in the address
        {"http://h/a," + priv + "," + priv + "f", "http://h/a," + priv, priv + "f"},
        {"http://h/no-path", "http://h/no-path", ""},           // refused: no path at all
        {"http://h/a,More/more.zip", "http://h/a", ""},         // refused: relative to the working directory
        {"http://h/a,/etc/passwd", "http://h/a", ""},           // refused: outside
        {"http://h/a," + priv + "../escape", "http://h/a", ""}, // refused: climbs out
        {"http://h/a," + priv, "http://h/a", ""},               // refused: the directory itself
    };
    for (const auto& c : cases) {
        services_.downloads.clear();
        handler_.handle("@download@", c.text);
        EXPECT_EQ(services_.downloads, (std::vector<std::pair<std::string, std::string>>{{c.url, c.path}})) << c.text;
    }
    // The log is not cleared between the cases, so this asks for at least one refusal and not for
    // one per case.
    EXPECT_TRUE(services_.logged("refused"));
    handler_.handle("@cancel_download@", "http://h/a");
    EXPECT_EQ(services_.cancels, (std::vector<std::string>{"http://h/a"}));
}

} // namespace
