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
        std::string pattern = (fs::temp_directory_path() / "host_recording_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }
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
    EXPECT_EQ(rec.resourcesDir, s.resourcesDir);
    EXPECT_NE(rec.contentDigest, "");
    EXPECT_EQ(rec.contentDigest, contentDigest(s.resourcesDir));
    ASSERT_EQ(rec.files.size(), 1u);
    EXPECT_EQ(rec.files[0].first, "save.dat");
    EXPECT_EQ(rec.files[0].second, std::string("\0\xff\x01 z", 5));
    std::vector<std::pair<int64_t, std::string>> inputs = {{0, "key 6 1"}, {130, "touch 0 0 1.5 -2"}};
    EXPECT_EQ(rec.inputs, inputs);
    EXPECT_EQ(rec.endFrame, 130);
    Settings replay = rec.settings(s);
    EXPECT_TRUE(replay.headless);
    EXPECT_EQ(replay.screenWidth, 400);
    EXPECT_EQ(*replay.epoch, 1234);
}

TEST_F(RecordingTest, ReplaysTakeTheRecordedResourcesOnlyWhereThisMachineHasThem)
{
    Settings base;
    base.resourcesDir = "/own/Resources/";
    const std::pair<std::string, std::string> cases[] = {{dir_.string(), dir_.string()},
                                                         {"/not/on/this/machine/", "/own/Resources/"}};
    for (const auto& [recorded, replayed] : cases) {
        Recording rec;
        rec.resourcesDir = recorded;
        EXPECT_EQ(rec.settings(base).resourcesDir, replayed) << recorded;
    }
}

TEST_F(RecordingTest, CutRecordingEndsAtItsLastProgressLine)
{
    Recording rec;
    std::string error;
    ASSERT_TRUE(rec.load(write("pondaria-recording 1\nscreen 8x8\npackage p\n@60\n@61 key 6 1\n@120\n"), error));
    EXPECT_EQ(rec.endFrame, 120);
}

TEST_F(RecordingTest, DamagedRecordingsAreRefused)
{
    const char* bad[] = {
        "",
        "pondaria-recording 2\n",
        "pondaria-recording 1\npackage p\n",
        "pondaria-recording 1\nscreen 0x8\npackage p\n",
        "pondaria-recording 1\nscreen 8x8\npackage p\n@x key\n",
        "pondaria-recording 1\nscreen 8x8\npackage p\nfile a 0g\n",
        "pondaria-recording 1\nscreen 8x8\nwhat 1\n",
        "pondaria-recording 1\nscreen 8x8\npackage p\nend -1\n",
        // Frame numbers past a day of play would replay for ever.
        "pondaria-recording 1\nscreen 8x8\npackage p\nend 10000000000\n",
        "pondaria-recording 1\nscreen 8x8\npackage p\n@9223372036854775807 key 6 1\n",
        "pondaria-recording 1\nscreen 8x8\npackage p\n@5184001\n",
    };
    for (const char* text : bad) {
        Recording rec;
        std::string error;
        EXPECT_FALSE(rec.load(write(text), error)) << text;
        EXPECT_NE(error, "") << text;
    }
}

TEST_F(RecordingTest, OversizedRecordingsAreRefusedWithoutBeingHeld)
{
    const std::string head = "pondaria-recording 1\nscreen 8x8\npackage p\n";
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
