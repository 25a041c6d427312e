// The save file: its 2072-byte layout, loads that fail part-way, and saves
// that survive the process being killed at any moment.
#include <gtest/gtest.h>

#include "gstoragedata.h"
#include "tempdir.h"

#include "eng/fileutils.h"
#include "eng/messagebox.h"

#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The first games' best-score slots, as their rows name them.
enum Slot { kTapRace, kTapArcade, kSortRace, kSortArcade };

// Stores v lowest byte first: 0x93E170A2 becomes A2 70 E1 93. The four bytes at the offset must
// already exist, as nothing is resized.
void PutLE(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = static_cast<unsigned char>(v >> (8 * i));
}

class SaveFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::FileUtils::instance().setPopupNotify(false);
        Data().Set(CGameData());
        Data().Set(CStatistics());
        Data().SetFileName(Path_.c_str());
    }
    static CGStorageData& Data() { return CGStorageData::Instance(); }

    void Write(const Bytes& bytes) const
    {
        std::ofstream(Path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    }
    Bytes Read() const
    {
        std::ifstream in(Path_, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // A valid file: scores 11..14, review 3, play time 100, tips seen, a reserved byte.
    static Bytes Fixture(uint32_t version, uint32_t magic)
    {
        // The header takes 8 bytes, the scores part runs from 8 to 1039 and the statistics from
        // 1040 to 2071. The four scores sit at 8, 12, 16 and 20.
        Bytes b(2072, 0);
        PutLE(b, 0, version);
        PutLE(b, 4, magic);
        for (uint32_t i = 0; i < 4; ++i)
            PutLE(b, 8 + 4 * i, 11 + i);
        // This byte and the 0x77 below lie outside the named values; being nonzero, they show
        // whether a save carries such bytes along.
        b[8 + 500] = 0x5A;
        PutLE(b, 1040, 3);
        PutLE(b, 1044, 100);
        PutLE(b, 1060, 1);
        b[1040 + 30] = 0x77;
        return b;
    }

    static void SetScores(int32_t v)
    {
        CGameData g;
        for (int slot : {kTapRace, kTapArcade, kSortRace, kSortArcade})
            g.SetBest(slot, v);
        Data().Set(g);
    }

    static void ExpectScores(int32_t a, int32_t b, int32_t c, int32_t d)
    {
        const CGameData& g = Data().GameData();
        EXPECT_EQ(g.Best(kTapRace), a);
        EXPECT_EQ(g.Best(kTapArcade), b);
        EXPECT_EQ(g.Best(kSortRace), c);
        EXPECT_EQ(g.Best(kSortArcade), d);
    }

    // Must stay above Path_, which is initialised from it.
    TempDir Dir_;
    const std::string Path_ = Dir_.file("save.dat");
};

TEST_F(SaveFile, FreshInstallFailsToLoadWithZeroScores)
{
    // Nonzero scores beforehand make the zeros below proof that the failed load cleared them.
    SetScores(9);
    EXPECT_FALSE(Data().Load());
    ExpectScores(0, 0, 0, 0);
}

TEST_F(SaveFile, LoadsAFileOf2072BytesWhateverItsVersion)
{
    // The version here is 2, while Save writes 1; the load accepts it and reads the same layout.
    Write(Fixture(2, 0x93E170A2));
    ASSERT_TRUE(Data().Load());
    ExpectScores(11, 12, 13, 14);
    EXPECT_EQ(Data().Statistics().ReviewCount_, 3);
    EXPECT_EQ(Data().Statistics().PlayTime_, 100);
    EXPECT_EQ(Data().Statistics().TipsSeen_, 1);
}

TEST_F(SaveFile, SaveWritesTheLayoutAndCarriesReservedBytes)
{
    Write(Fixture(1, 0x93E170A2));
    ASSERT_TRUE(Data().Load());
    CGameData scores = Data().GameData();
    scores.SetBest(kSortArcade, 40);
    // A later game's slots lie in the room after the first four, up to the record's end.
    scores.SetBest(4, 7);
    scores.SetBest(CGameData::kSlots - 1, 9);
    Data().Set(scores);
    Data().AddPlayTime(60);
    EXPECT_TRUE(Data().Save());
    Bytes expected = Fixture(1, 0x93E170A2);
    PutLE(expected, 20, 40);
    PutLE(expected, 24, 7);
    PutLE(expected, 1036, 9);
    PutLE(expected, 1044, 160);
    const Bytes written = Read();
    ASSERT_EQ(written.size(), 2072u);
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 8), Bytes({1, 0, 0, 0, 0xA2, 0x70, 0xE1, 0x93}));
    EXPECT_EQ(written, expected);
}

// ru_maxrss is the highest use so far, in kilobytes on Linux. It never falls, so a difference
// between two readings shows a peak even after the memory was freed.
long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST_F(SaveFile, ALongerFileIsDamagedAndReadInBoundedMemory)
{
    Bytes longer = Fixture(1, 0x93E170A2);
    longer.push_back(0);
    Write(longer);
    SetScores(9);
    EXPECT_FALSE(Data().Load()) << "one byte too many";
    ExpectScores(0, 0, 0, 0);

    Write(Fixture(1, 0x93E170A2));
    if (::truncate(Path_.c_str(), 200L * 1024 * 1024) != 0) // sparse: costs no disk
        GTEST_SKIP() << "cannot make a 200 MB file";
    // Read after the file is made, so only the load's own use counts. Reading the whole file into
    // memory would add about 200 MB.
    const long before = PeakKilobytes();
    EXPECT_FALSE(Data().Load());
    EXPECT_LT(PeakKilobytes() - before, 16 * 1024) << "the peak grew by more than 16 MB";
    ExpectScores(0, 0, 0, 0);
}

TEST_F(SaveFile, WrongMagicZeroesScoresAndKeepsStatistics)
{
    Data().AddPlayTime(55);
    // Flips a single bit of the magic and leaves everything else valid.
    Write(Fixture(1, 0x93E170A2 ^ 0x00010000));
    EXPECT_FALSE(Data().Load());
    ExpectScores(0, 0, 0, 0);
    // The file says 100, so a remaining 55 shows that its statistics were not taken.
    EXPECT_EQ(Data().Statistics().PlayTime_, 55);
}

TEST_F(SaveFile, TruncatedFileFillsStatisticsUpToTheCut)
{
    CStatistics before;
    before.TipsSeen_ = 9;
    // Marks bytes beyond the cut in memory, to show later that the short read did not reach them.
    std::memset(before.Reserved2_ + 500, 0x33, 8);
    Data().Set(before);
    Bytes b = Fixture(1, 0x93E170A2);
    // The cut at 1500 leaves 1500 - 1040 = 460 bytes of statistics. The scores part is complete,
    // yet the scores are still zeroed because the load as a whole fails.
    b.resize(1500);
    // Marks index 1499, the last byte kept, so that stopping one byte early would be noticed.
    b[1040 + 459] = 0x99;
    Write(b);
    EXPECT_FALSE(Data().Load());
    ExpectScores(0, 0, 0, 0);
    const CStatistics& s = Data().Statistics();
    // Compares the object's raw bytes with the file's, so it depends on CStatistics having the
    // same layout in memory as on disk.
    EXPECT_EQ(std::memcmp(&s, b.data() + 1040, 460), 0) << "the first 460 bytes come from the file";
    EXPECT_EQ(s.TipsSeen_, 1);
    EXPECT_EQ(s.Reserved2_[500], 0x33) << "beyond the cut the old values stay";
}

TEST_F(SaveFile, TheGamesChangesAreSavedAtOnceAndABestOnlyWhenBeaten)
{
    auto word = [this](size_t at) {
        const Bytes b = Read();
        return b.size() < at + 4 ? -1 : int32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24);
    };
    EXPECT_TRUE(Data().RecordScore(kSortRace, 5));
    EXPECT_EQ(word(16), 5);
    for (int notBetter : {5, 3})
        EXPECT_FALSE(Data().RecordScore(kSortRace, notBetter)) << notBetter;
    EXPECT_EQ(Data().Best(kSortRace), 5);
    ExpectScores(0, 0, 5, 0);

    Data().MarkTipsSeen();
    EXPECT_EQ(word(1060), 1);
    Data().CountReviewPrompt();
    Data().CountReviewPrompt();
    EXPECT_EQ(word(1040), 2);
    Data().AcceptReview();
    EXPECT_EQ(word(1040), 255);

    Data().AddPlayTime(INT32_MAX);
    Data().AddPlayTime(10);
    EXPECT_EQ(Data().Statistics().PlayTime_, INT32_MAX) << "the total stops at the largest it holds";
    EXPECT_EQ(word(1044), 0) << "play time waits for the next save";
}

TEST(GameData, ASlotOutsideTheRecordIsAProgrammingError)
{
    for (int slot : {-1, CGameData::kSlots})
        EXPECT_DEATH(CGameData().Best(slot), "no such best-score slot") << slot;
}

TEST_F(SaveFile, NoFileNameNoSave)
{
    Data().SetFileName("");
    EXPECT_FALSE(Data().Save());
    EXPECT_FALSE(Data().Load());
    EXPECT_TRUE(Read().empty());
}

TEST_F(SaveFile, AFailedWriteIsReportedAndKeepsTheOldFile)
{
    ASSERT_TRUE(Data().Save());
    const Bytes before = Read();
    // The directory "missing" is never created, so the file cannot be opened for writing there.
    Data().SetFileName(Dir_.file("missing/save.dat").c_str());
    EXPECT_FALSE(Data().Save()) << "nothing reached the disk";
    Data().SetFileName(Path_.c_str());
    EXPECT_EQ(Read(), before);
}

// Storage that takes no more bytes: the file-size limit makes the save's write
// fail as a full disk does.
TEST_F(SaveFile, ABestThatCannotBeSavedIsToldOnceAndTheNextSaveTriesAgain)
{
    ASSERT_TRUE(Data().RecordScore(kTapRace, 2));
    const Bytes before = Read();
    std::vector<std::string> told;
    eng::setMessageBoxHandler(
        [&told](const std::string& title, const std::string& text) { told.push_back(title + ": " + text); });
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit full = saved;
    full.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
    const bool kept3 = Data().RecordScore(kTapRace, 3), kept4 = Data().RecordScore(kTapRace, 4);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    eng::setMessageBoxHandler(nullptr);
    EXPECT_TRUE(kept3 && kept4) << "the game goes on with its best";
    EXPECT_EQ(told, std::vector<std::string>{"Pondaria: Your best could not be saved: the storage is full"});
    EXPECT_EQ(Read(), before) << "the old file stays whole";
    ASSERT_TRUE(Data().RecordScore(kTapRace, 5));
    ASSERT_TRUE(Data().Load());
    EXPECT_EQ(Data().Best(kTapRace), 5) << "the next save tries again";
}

// A child saves in a loop and is killed at a random moment; the file it leaves
// must load, with all four scores from the same save.
TEST_F(SaveFile, SurvivesBeingKilledMidSave)
{
    SetScores(0);
    ASSERT_TRUE(Data().Save());
    std::mt19937 rng(12345);
    for (int round = 0; round < 200; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int32_t i = round * 100000;; ++i) {
                SetScores(i);
                Data().Save();
            }
        }
        ::usleep(std::uniform_int_distribution<unsigned>(0, 4000)(rng));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        SetScores(-1);
        ASSERT_TRUE(Data().Load()) << "round " << round;
        const CGameData& g = Data().GameData();
        const int32_t v = g.Best(kTapRace);
        ASSERT_TRUE(g.Best(kTapArcade) == v && g.Best(kSortRace) == v && g.Best(kSortArcade) == v) << "round " << round;
    }
}

} // namespace
