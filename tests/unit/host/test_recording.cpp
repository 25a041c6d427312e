// Recordings: a written recording reads back whole, and damaged or oversized
// files are refused with the line at fault.
#include <gtest/gtest.h>

#include "contentdigest.h"
#include "recording.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class RecordingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X's in place, so it needs a writable string, and the finished
        // name is read from the same string. If it fails, the assertion keeps the test body from
        // running.
        std::string pattern = (fs::temp_directory_path() / "host_recording_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }
    // The stream is a temporary that closes at the end of its statement, so the text is in the
    // file before the path is returned. Each call replaces the file before it.
    std::string write(const std::string& text)
    {
        std::ofstream(dir_ / "r.rec", std::ios::binary) << text;
        return (dir_ / "r.rec").string();
    }

    fs::path dir_;
};

TEST_F(RecordingTest, WrittenRecordingReadsBack)
{
    Settings s;
    s.storageDir = (dir_ / "storage").string();
    s.packageName = "org.test";
    s.resourcesDir = (dir_ / "res with space/").string();
    fs::create_directories(s.resourcesDir);
    std::ofstream(s.resourcesDir + "res.txt") << "content";
    fs::create_directories(s.privateDir());
    std::ofstream(s.privateDir() + "save.dat", std::ios::binary) << std::string("\0\xff\x01 z", 5);
    {
        Recorder r;
        ASSERT_TRUE(r.open((dir_ / "r.rec").string(), s, 400, 640, 1234));
        r.input(0, "key 6 1");
        for (int frame = 1; frame <= 130; ++frame)
            r.reached(frame);
        r.input(130, "touch 0 0 1.5 -2");
    }
    Recording rec;
    std::string error;
    ASSERT_TRUE(rec.load((dir_ / "r.rec").string(), error)) << error;
    EXPECT_EQ(rec.width, 400);
    EXPECT_EQ(rec.height, 640);
    EXPECT_EQ(rec.epoch, 1234);
    EXPECT_NE(rec.contentDigest, "");
    EXPECT_EQ(rec.contentDigest, contentDigest(s.resourcesDir));
    ASSERT_EQ(rec.files.size(), 1u);
    EXPECT_EQ(rec.files[0].first, "save.dat");
    EXPECT_EQ(rec.files[0].second, std::string("\0\xff\x01 z", 5));
    std::vector<std::pair<int64_t, std::string>> inputs;
    RecordingLines lines;
    ASSERT_TRUE(lines.open(rec.path, error)) << error;
    int64_t frame = 0;
    for (std::string line, input; lines.next(line, error);)
        if (recordedInput(line, frame, input))
            inputs.push_back({frame, input});
    EXPECT_EQ(inputs, (std::vector<std::pair<int64_t, std::string>>{{0, "key 6 1"}, {130, "touch 0 0 1.5 -2"}}));
    EXPECT_EQ(rec.endFrame, 130);
    Settings base;
    base.resourcesDir = "/own/Resources/";
    Settings replay = rec.settings(base);
    EXPECT_TRUE(replay.headless);
    EXPECT_EQ(replay.screenWidth, 400);
    EXPECT_EQ(*replay.epoch, 1234);
    EXPECT_EQ(replay.packageName, "org.test");
    EXPECT_EQ(replay.resourcesDir, "/own/Resources/") << "a replay plays on its own resources";
}

TEST_F(RecordingTest, CutRecordingEndsAtItsLastProgressLine)
{
    Recording rec;
    std::string error;
    ASSERT_TRUE(rec.load(write("pondaria-recording 1\nscreen 8x8\npackage o.p\n@60\n@61 key 6 1\n@120\n"), error));
    EXPECT_EQ(rec.endFrame, 120);
}

TEST_F(RecordingTest, DamagedRecordingsAreRefused)
{
    const char* bad[] = {
        "",
        "pondaria-recording 1\nscreen 8x8\npackage p\n",
        "pondaria-recording 2\n",
        "pondaria-recording 1\npackage o.p\n",
        "pondaria-recording 1\nscreen 0x8\npackage o.p\n",
        "pondaria-recording 1\nscreen 8x8\npackage o.p\n@x key\n",
        "pondaria-recording 1\nscreen 8x8\npackage o.p\nfile a 0g\n",
        "pondaria-recording 1\nscreen 8x8\nwhat 1\n",
        "pondaria-recording 1\nscreen 8x8\npackage o.p\nend -1\n",
        // Frame numbers past a day of play would replay for ever.
        "pondaria-recording 1\nscreen 8x8\npackage o.p\nend 10000000000\n",
        "pondaria-recording 1\nscreen 8x8\npackage o.p\n@9223372036854775807 key 6 1\n",
        "pondaria-recording 1\nscreen 8x8\npackage o.p\n@5184001\n",
    };
    for (const char* text : bad) {
        Recording rec;
        std::string error;
        EXPECT_FALSE(rec.load(write(text), error)) << text;
        EXPECT_NE(error, "") << text;
    }
}

// Whatever a recording names stays inside the folder it plays in; the refusal names the line.
TEST_F(RecordingTest, RecordingsNamingAnythingOutsideTheirFolderAreRefused)
{
    const std::string head = "pondaria-recording 1\nscreen 8x8\n";
    struct Case {
        std::string line, says;
    };
    for (const Case& c : {
             Case{"package ../../../some/dir", "not a package name"},
             Case{"package org.pondaria/../x", "not a package name"},
             Case{"package org.%0Agame", "not a package name"},
             Case{"file ../save.dat 00", "not a private file's name"},
             Case{"file More/x 00", "not a private file's name"},
             Case{"file %2Fetc%2Fpasswd 00", "not a private file's name"},
             Case{"file a%01b 00", "not a private file's name"},
             Case{"@1 put ../../x.txt 00", "not an input a recording may hold"},
             Case{"@1 put %2Ftmp%2Fx 00", "not an input a recording may hold"},
             Case{"@1 put More/../../x 00", "not an input a recording may hold"},
             Case{"@1 put pics/x.png 00", "not an input a recording may hold"},
             Case{"@1 put More/a%0Ab 00", "not an input a recording may hold"},
             Case{"@1 jump 3", "not an input a recording may hold"},
         }) {
        Recording rec;
        std::string error;
        std::string text = head + (c.line.rfind("package", 0) == 0 ? "" : "package o.p\n") + c.line + "\n";
        EXPECT_FALSE(rec.load(write(text), error)) << c.line;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.line << ": " << error;
        EXPECT_NE(error.find("r.rec:"), std::string::npos) << "names the line: " << error;
    }
    Recording kept;
    std::string error;
    EXPECT_TRUE(kept.load(write(head + "package o.p\nfile save.dat \n@1 put More/empty.txt \n@2 put More/pics/a.png "
                                       "00\n@3 put leaderboard.txt 41\n"),
                          error))
        << error;
}

TEST_F(RecordingTest, FramesThatGoBackRefuseTheRecording)
{
    Recording rec;
    std::string error;
    EXPECT_FALSE(rec.load(write("pondaria-recording 1\nscreen 8x8\npackage o.p\n@60\n@59 key 6 1\n"), error));
    EXPECT_NE(error.find("r.rec:5: frame 59 comes after frame 60"), std::string::npos) << error;
}

TEST_F(RecordingTest, OversizedRecordingsAreRefusedWithoutBeingHeld)
{
    const std::string head = "pondaria-recording 1\nscreen 8x8\npackage o.p\n";
    const std::string fullPut = "@1 put a " + std::string(2 << 20, '0') + "\n"; // the longest a recorder writes
    std::string many = head;
    while (many.size() <= (size_t(64) << 20))
        many += fullPut;
    struct Case {
        std::string text;
        std::string says;
    };
    for (const Case& c :
         {Case{head + "@1 put a " + std::string(3 << 20, '0') + "\n", "line longer than"},
          Case{head + std::string(8 << 20, 'x'), "line longer than"}, Case{many, "recording larger than"}}) {
        Recording rec;
        std::string error;
        EXPECT_FALSE(rec.load(write(c.text), error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_LT(error.size(), 300u);
    }
    Recording one;
    std::string error;
    EXPECT_TRUE(one.load(write(head + fullPut), error)) << error;
}

} // namespace
