// Streamed atomic writes: the target changes only on commit, and a writer that
// fails or gives up leaves no temporary file behind.
#include <gtest/gtest.h>

#include "tempdir.h"

#include "eng/atomicfile.h"

#include <algorithm>
#include <cerrno>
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
        EXPECT_EQ(Read(finished.tempPath()), "whole");
    }
    EXPECT_EQ(Temp_.names(), std::vector<std::string>{"save.dat"});
    EXPECT_EQ(Read(path), "old");

    ::mkdir((Dir_ + "/folder").c_str(), 0700);
    Temp_.put("folder/kept", "k");
    AtomicFile blocked(Dir_ + "/folder");
    blocked.write("x", 1);
    EXPECT_FALSE(blocked.commit()) << "a folder with files is in the way";
    EXPECT_EQ(blocked.error(), EISDIR);
    EXPECT_EQ(Temp_.names().size(), 2u);

    AtomicFile nowhere(Dir_ + "/no/such/dir/f");
    EXPECT_FALSE(nowhere.isOpen());
    EXPECT_FALSE(nowhere.write("x", 1));
    EXPECT_FALSE(nowhere.commit());
    EXPECT_EQ(nowhere.error(), ENOENT);
}

// What stands in a file's place without being one is replaced, never written through.
TEST_F(AtomicFileTest, ACommitReplacesAFifoALinkOrAnEmptyFolderInItsPlace)
{
    TempDir outside;
    const std::string target = outside.file("elsewhere");
    std::ofstream(target) << "not ours";
    ASSERT_EQ(::mkfifo((Dir_ + "/fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink(target.c_str(), (Dir_ + "/link").c_str()), 0);
    ASSERT_EQ(::mkdir((Dir_ + "/empty").c_str(), 0700), 0);
    for (const char* name : {"fifo", "link", "empty"}) {
        AtomicFile file(Dir_ + "/" + name);
        ASSERT_TRUE(file.write("new", 3) && file.commit()) << name;
        EXPECT_EQ(Read(Dir_ + "/" + name), "new") << name;
        EXPECT_EQ(file.error(), 0) << name;
    }
    EXPECT_EQ(Read(target), "not ours");
}

TEST_F(AtomicFileTest, TheSweepRemovesItsTemporaryFilesBesideTheirTargetsOnly)
{
    ::mkdir((Dir_ + "/sub").c_str(), 0700);
    Temp_.put("save.dat", "keep");
    Temp_.put("save.dat.tmp12-3", "stray");
    Temp_.put("a.tmp1-x", "keep");
    // A folder below holds content whose names only look like ours.
    Temp_.put("sub/photo.tmp2024-01", "content");
    TempDir outside;
    std::ofstream(outside.file("elsewhere.tmp1-1")) << "not ours";
    ::symlink(outside.file("elsewhere.tmp1-1").c_str(), (Dir_ + "/link.tmp7-7").c_str());
    AtomicFile::removeTemporaryFiles(Dir_);
    std::vector<std::string> left = Temp_.names();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"a.tmp1-x", "link.tmp7-7", "save.dat", "sub"}));
    EXPECT_EQ(Read(Dir_ + "/sub/photo.tmp2024-01"), "content");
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
