// Streamed atomic writes: the target changes only on commit, and a writer that
// fails or gives up leaves no temporary file behind.
#include <gtest/gtest.h>

#include "tempdir.h"

#include "eng/atomicfile.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using eng::AtomicFile;

class AtomicFileTest : public ::testing::Test {
protected:
    // A file that cannot be opened reads as an empty string, so comparing with known text also
    // shows that the file exists.
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    TempDir Temp_;
    // Initialised from `Temp_`, so it has to stay declared after it.
    const std::string Dir_ = Temp_.path();
};

TEST_F(AtomicFileTest, TheTargetChangesOnlyOnCommit)
{
    const std::string path = Temp_.put("more.zip", "old");
    AtomicFile file(path);
    ASSERT_TRUE(file.isOpen());
    // The + 1 skips the slash, since isTemporaryName() takes a bare file name and refuses one with
    // a folder in it.
    EXPECT_TRUE(AtomicFile::isTemporaryName(file.tempPath().substr(Dir_.size() + 1)));
    ASSERT_TRUE(file.write("ne", 2));
    ASSERT_TRUE(file.write("w", 1));
    // All three bytes have been written by now, yet a reader of the target still gets the old
    // text.
    EXPECT_EQ(Read(path), "old");
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(Read(path), "new");
    EXPECT_EQ(Temp_.names(), std::vector<std::string>{"more.zip"});
}

TEST_F(AtomicFileTest, TheCommitObserverHearsOfEachCommitOnly)
{
    // Static, so the lambda reaches it without a capture; cleared because it keeps its contents if
    // the test runs again in the same process.
    static std::vector<std::string> heard;
    heard.clear();
    AtomicFile::setCommitObserver([](const std::string& path) { heard.push_back(path); });
    const std::string path = Dir_ + "/options.dat";
    {
        AtomicFile given_up(path);
        ASSERT_TRUE(given_up.write("x", 1));
    }
    // The folder does not exist, so the commit fails and must not be reported.
    EXPECT_FALSE(AtomicFile(Dir_ + "/missing/options.dat").commit());
    AtomicFile file(path);
    ASSERT_TRUE(file.write("x", 1) && file.commit());
    // The observer is shared by all writers in the process; left in place, it would hear the
    // commits of later tests.
    AtomicFile::setCommitObserver(nullptr);
    EXPECT_EQ(heard, std::vector<std::string>{path});
}

TEST_F(AtomicFileTest, AWriterThatGivesUpOrFailsRemovesItsTemporaryFile)
{
    const std::string path = Temp_.put("save.dat", "old");
    {
        AtomicFile abandoned(path);
        abandoned.write("half", 4);
    }
    {
        AtomicFile finished(path); // finished but never moved or committed
        finished.write("whole", 5);
        ASSERT_TRUE(finished.finish());
        // After finish() the whole text can be read under the temporary name, while the target is
        // untouched; leaving the scope then removes that file.
        EXPECT_EQ(Read(finished.tempPath()), "whole");
    }
    EXPECT_EQ(Temp_.names(), std::vector<std::string>{"save.dat"});
    EXPECT_EQ(Read(path), "old");

    ::mkdir((Dir_ + "/folder").c_str(), 0700);
    AtomicFile blocked(Dir_ + "/folder");
    blocked.write("x", 1);
    EXPECT_FALSE(blocked.commit()) << "a folder is in the way";
    // The two names are "save.dat" and "folder". `blocked` is still in scope, so the failed commit
    // itself removed the temporary file, not the destructor.
    EXPECT_EQ(Temp_.names().size(), 2u);

    AtomicFile nowhere(Dir_ + "/no/such/dir/f");
    EXPECT_FALSE(nowhere.isOpen());
    EXPECT_FALSE(nowhere.write("x", 1));
    EXPECT_FALSE(nowhere.commit());
}

TEST_F(AtomicFileTest, TheSweepRemovesTemporaryFilesOnlyAndFollowsNoLinks)
{
    ::mkdir((Dir_ + "/sub").c_str(), 0700);
    ::mkdir((Dir_ + "/old.stage").c_str(), 0700);
    Temp_.put("save.dat", "keep");
    Temp_.put("save.dat.tmp12-3", "stray");
    Temp_.put("sub/options.dat.tmp4-5", "stray");
    // Ends in a letter where digits are needed, so the sweep must leave it although it looks much
    // like a temporary name.
    Temp_.put("sub/a.tmp1-x", "keep");
    Temp_.put("old.stage/inside", "asked for");
    TempDir outside;
    std::ofstream(outside.file("elsewhere.tmp1-1")) << "not ours";
    ::symlink(outside.path().c_str(), (Dir_ + "/link").c_str());
    // The sweep goes down into "sub" but not through "link". A name the given function accepts is
    // removed too, here a folder together with what is inside it.
    AtomicFile::removeTemporaryFiles(Dir_, [](const std::string& name) { return name == "old.stage"; });
    std::vector<std::string> left = Temp_.names();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"link", "save.dat", "sub"}));
    EXPECT_EQ(Read(Dir_ + "/sub/a.tmp1-x"), "keep");
    EXPECT_FALSE(std::ifstream(Dir_ + "/sub/options.dat.tmp4-5").good());
    EXPECT_EQ(Read(outside.file("elsewhere.tmp1-1")), "not ours");
}

TEST(AtomicFileNames, OnlyItsOwnNamesCountAsTemporary)
{
    // A temporary name is a non-empty stem, ".tmp", digits, a dash and digits up to the end. The
    // stem may itself contain ".tmp", as in "x.tmp.tmp1-1".
    for (const char* name : {"save.dat.tmp12-0", "a.tmp1-2", "more.zip.tmp4567-89", "x.tmp.tmp1-1"})
        EXPECT_TRUE(AtomicFile::isTemporaryName(name)) << name;
    for (const char* name : {"save.dat", ".tmp1-2", "a.tmp-1", "a.tmp1-", "a.tmp1-2x", "a.tmpx-1", "a.tmp12", "tmp1-2",
                             "a.part-123456", "a.tmp1-2/b"})
        EXPECT_FALSE(AtomicFile::isTemporaryName(name)) << name;
}

} // namespace
