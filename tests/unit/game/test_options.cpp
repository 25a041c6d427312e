// The options file: bit 0 of each byte, the fall-back to both switches on,
// and writes only after a toggle.
#include <gtest/gtest.h>

#include "fresh_process.h"
#include "options.h"
#include "tempdir.h"

#include "eng/fileutils.h"

#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

// One per process, fresh ones included; removed at exit.
const TempDir dir;

// Writes chosen bytes to a file in a temporary writable directory and lets the CGOptions singleton
// load, toggle and save them. The file is deleted before each test, but the singleton keeps its
// switches, its changed flag and its file name from one test to the next. A test that toggles or
// renames therefore puts the values back at its end.
class OptionsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { eng::FileUtils::instance().setWritablePath(dir.path()); }
    void SetUp() override { unlink(File().c_str()); }

    static std::string File() { return dir.file("options.dat"); }
    // The temporary stream closes at the end of the statement, so the bytes are on disk when this
    // returns.
    static void WriteFile(const std::string& bytes) { std::ofstream(File(), std::ios::binary) << bytes; }
    static std::string ReadFile()
    {
        std::ifstream in(File(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(OptionsTest, FileBytesReadByBitZero)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool loaded, music, soundFx;
    };
    // The first byte is music and the second sound effects. In 02 03 the first has bit 0 clear, so
    // music is off although the byte is not zero.
    const Case cases[] = {
        {"no file", "", false, true, true},
        {"one byte 0", std::string(1, '\0'), false, true, true},
        {"00 01", std::string("\x00\x01", 2), true, false, true},
        {"02 03", "\x02\x03", true, false, true},
        {"03 02", "\x03\x02", true, true, false},
        {"01 01 and more", "\x01\x01\x00", true, true, true},
    };
    CGOptions* options = CGOptions::Instance();
    for (const Case& c : cases) {
        // Removes the previous case's file; with empty bytes there is then no file at all.
        unlink(File().c_str());
        if (!c.bytes.empty())
            WriteFile(c.bytes);
        // A failed load must set both switches on, not keep what the previous case loaded.
        EXPECT_EQ(options->Load(), c.loaded) << c.name;
        EXPECT_EQ(options->GetMusic(), c.music) << c.name;
        EXPECT_EQ(options->GetSoundFx(), c.soundFx) << c.name;
    }
}

TEST_F(OptionsTest, SaveWritesNothingBeforeAToggle)
{
    // The changed flag stays set once a test has toggled, so the untouched state needs a new
    // process.
    EXPECT_IN_FRESH_PROCESS([] {
        WriteFile(std::string("\x00\x00", 2));
        CGOptions* options = CGOptions::Instance();
        // Music reads as off without a call to Load, so Instance has read the file by itself; it
        // must be written first.
        return !options->GetMusic() && !options->Save() && ReadFile() == std::string("\x00\x00", 2);
    });
}

TEST_F(OptionsTest, ToggledBackAndForthStillSaves)
{
    CGOptions* options = CGOptions::Instance();
    // There is no file yet, so this puts both switches on as a known start.
    options->Load();
    // Two toggles cancel out in value but still mark the options as changed.
    options->ToggleSoundFx();
    options->ToggleSoundFx();
    EXPECT_TRUE(options->Save());
    EXPECT_EQ(ReadFile(), std::string("\x01\x01", 2));
    options->ToggleMusic();
    EXPECT_TRUE(options->Save()) << "the changed flag stays set";
    EXPECT_EQ(ReadFile(), std::string("\x00\x01", 2));
    options->ToggleMusic();
}

TEST_F(OptionsTest, FileNameIsTheWritableDirectoryAndTheName)
{
    CGOptions* options = CGOptions::Instance();
    options->SetFileName("other.dat");
    // Makes sure the changed flag is set, without which Save would write nothing.
    options->ToggleSoundFx();
    EXPECT_TRUE(options->Save());
    std::ifstream written(dir.file("other.dat"), std::ios::binary);
    EXPECT_TRUE(written.good());
    options->ToggleSoundFx();
    options->SetFileName("options.dat");
}

} // namespace
