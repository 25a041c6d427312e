// Settings: defaults, the config file, flags over the file, and bad input.
#include <gtest/gtest.h>

#include "settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Gives each test its own config and data home under the temporary directory, so that
// parseSettings finds the file written by writeConfig instead of the user's own. A test writes
// that file if it needs one, passes flags and a resources directory, then reads either the
// settings or the error text from the result. An empty error means success.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running side by side apart. Tests within one process
        // reuse the same path, which TearDown clears between them.
        dir_ = std::filesystem::temp_directory_path() / ("host_settings_" + std::to_string(::getpid()));
        // An ofstream does not create missing folders, so without this writeConfig would write
        // nothing and report nothing.
        std::filesystem::create_directories(dir_ / "pondaria");
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next parse. Opening it truncates, so loops can call this once per case.
    void writeConfig(const std::string& text) { std::ofstream(dir_ / "pondaria" / "pondaria.conf") << text; }

    std::filesystem::path dir_;
};

TEST_F(SettingsTest, DefaultsWithoutFileOrFlags)
{
    SettingsResult r = parseSettings({}, "/res/");
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.settings.storageDir, (dir_ / "data" / "pondaria").string());
    EXPECT_EQ(r.settings.resourcesDir, "/res/");
    EXPECT_EQ(r.settings.featuredUrl, "");
    EXPECT_EQ(r.settings.leaderboardUrl, "");
    EXPECT_EQ(r.settings.playerName, "");
    EXPECT_EQ(r.settings.maxDownloadBytes, 20 * 1024 * 1024);
    EXPECT_FALSE(r.settings.headless);
}

TEST_F(SettingsTest, FlagsOverrideTheDefaultConfigFile)
{
    // The package stands in both the file and the flags, while the screen and URL stand only in
    // the file. This shows that a flag replaces its own key and leaves the rest of the file in
    // force.
    writeConfig("# comment\npackage = org.from.file\nscreen = 600x1024\nfeatured-url = http://127.0.0.1:1\n");
    SettingsResult r = parseSettings({"--headless", "--drive", "--package", "org.flag"}, "/res/");
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.settings.packageName, "org.flag");
    EXPECT_EQ(parseSettings({"--package", "com.Example_2.game"}, "/res/").error, "");
    EXPECT_EQ(r.settings.screenWidth, 600);
    EXPECT_EQ(r.settings.screenHeight, 1024);
    EXPECT_EQ(r.settings.featuredUrl, "http://127.0.0.1:1");
    EXPECT_TRUE(r.settings.drive);
}

TEST_F(SettingsTest, PrivateDirFollowsTheGamesSlashRule)
{
    Settings s;
    s.packageName = "p";
    s.storageDir = "/a";
    // With or without a slash at the end of storageDir, exactly one slash separates it from the
    // package name.
    EXPECT_EQ(s.privateDir(), "/a/p/");
    s.storageDir = "/a/";
    EXPECT_EQ(s.privateDir(), "/a/p/");
}

TEST_F(SettingsTest, BadInputGivesOneLineErrors)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--screen", "800"},
        {"--screen", "0x5"},
        {"--epoch", "-3"},
        {"--epoch", "12abc"},
        {"--max-download", "0"},
        {"--storage"},
        {"--package", "org.x,y"},
        {"--package", "org/x"},
        {"--package", "org..x"},
        {"--package", "org.x."},
        {"--package", "org.1x"},
        {"--package", "single"},
        {"--store-url", "https://x/without-placeholder"},
        {"--player-name", ""},
        {"--player-name", " Frog"},
        {"--player-name", std::string(33, 'F')},
        {"--player-name", "Fr\xc3\xb6g"},
        {"--config", "/nonexistent/pondaria.conf"},
        {"positional"},
    };
    for (const auto& args : cases) {
        SettingsResult r = parseSettings(args, "/res/");
        EXPECT_NE(r.error, "") << args[0];
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    }
}

TEST_F(SettingsTest, BadConfigLinesNameTheLine)
{
    // The valid first line puts the bad one second, so the expected ":2:" also proves that
    // counting starts at 1.
    for (const char* text : {"no equals sign\n", "colour = red\n", "headless = yes\n", "screen = big\n"}) {
        writeConfig(std::string("package = org.ok\n") + text);
        SettingsResult r = parseSettings({}, "/res/");
        EXPECT_NE(r.error.find("pondaria.conf:2:"), std::string::npos) << text << " gave " << r.error;
    }
}

TEST_F(SettingsTest, ValuesWithControlBytesAreRefusedByName)
{
    // The length is explicit because a plain literal would end at the NUL: 9 bytes of "/some/dir",
    // the NUL and 2 bytes of "/x" make 12.
    const std::string nul("/some/dir\0/x", 12);
    struct Case {
        std::string config;            // a config file's text, or empty
        std::vector<std::string> args; // flags
        std::string named;
    };
    const std::vector<Case> cases = {
        {"storage = " + nul + "\n", {}, "storage"},
        {"featured-url = http://a/\x1b[2J\n", {}, "featured-url"},
        {"user = a\x7f"
         "b\n",
         {},
         "user"},
        {"", {"--resources", "/res\n/x"}, "--resources"},
        {"", {"--record", "a\tb"}, "--record"},
    };
    for (const Case& c : cases) {
        // Flag cases write an empty file here, which clears the previous case's bad line before it
        // can cause the error instead.
        writeConfig(c.config);
        SettingsResult r = parseSettings(c.args, "/res/");
        EXPECT_NE(r.error.find(c.named + " holds the control byte"), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    }
}

TEST_F(SettingsTest, ConfigReadsAreBoundedAndForgiving)
{
    writeConfig("\xEF\xBB\xBFpackage = org.with.mark\n");
    SettingsResult marked = parseSettings({}, "/res/");
    EXPECT_EQ(marked.error, "");
    EXPECT_EQ(marked.settings.packageName, "org.with.mark");

    struct Case {
        std::string path;
        std::string says;
    };
    const std::string many = (dir_ / "many.conf").string();
    std::ofstream(many) << std::string(70 * 1024, '\n');
    for (const Case& c :
         {Case{"/dev/zero", "not a regular file"}, Case{dir_.string(), "is a folder"}, Case{many, "larger than"}}) {
        SettingsResult r = parseSettings({"--config", c.path}, "/res/");
        EXPECT_NE(r.error.find(c.says), std::string::npos) << c.path << " gave " << r.error;
    }
}

TEST_F(SettingsTest, UnknownNamesAreQuotedShortAndEscaped)
{
    // The name is 305 bytes long, so an error under 200 bytes must have cut it. It starts with an
    // escape byte and ends with a non-ASCII one to show that both are made printable.
    const std::string name = "\x1b]0;" + std::string(300, 'n') + "\xff";
    writeConfig(name + " = 1\n");
    std::string fromFile = parseSettings({}, "/res/").error;
    std::string fromFlag = parseSettings({"--" + name}, "/res/").error;
    for (const std::string& error : {fromFile, fromFlag}) {
        EXPECT_NE(error.find("\\x1b]0;nnn"), std::string::npos) << error;
        EXPECT_LT(error.size(), 200u) << error;
        for (unsigned char c : error)
            EXPECT_TRUE(c >= ' ' && c < 0x7f) << error;
    }
}

TEST_F(SettingsTest, HelpIsRecognised)
{
    EXPECT_TRUE(parseSettings({"--help"}, "").help);
    EXPECT_NE(settingsUsage().find("--featured-url URL"), std::string::npos);
}

} // namespace
