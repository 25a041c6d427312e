// The engine's file utilities: name resolution, the read hook (also from
// worker threads) and atomic whole-file writes.
#include <gtest/gtest.h>

#include "tempdir.h"

#include "eng/fileutils.h"

#include <atomic>
#include <cerrno>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using eng::FileUtils;
using Bytes = std::vector<unsigned char>;

// Gives each test its own temporary directory and removes the read hook afterwards, because
// FileUtils is one shared instance and a hook left behind would alter the reads of later tests.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override { FileUtils::instance().setPopupNotify(false); }
    void TearDown() override { FileUtils::instance().setReadHook(nullptr); }

    TempDir Temp_;
    // Members are initialised in the order declared, so this must stay below `Temp_`, whose path
    // it copies.
    const std::string Dir_ = Temp_.path();
};

TEST_F(FileUtilsTest, RelativeNamesAreSearchedAbsoluteOnesKept)
{
    ::mkdir((Dir_ + "/a").c_str(), 0700);
    ::mkdir((Dir_ + "/b").c_str(), 0700);
    Temp_.put("b/only-b.txt", "b");
    Temp_.put("a/both.txt", "a");
    Temp_.put("b/both.txt", "b");
    FileUtils& f = FileUtils::instance();
    // Paths are searched in the order added, so both.txt is found in a and never looked up in b.
    // The second path ends in a slash, which must not appear twice in the result.
    f.addSearchPath(Dir_ + "/a");
    f.addSearchPath(Dir_ + "/b/");
    EXPECT_EQ(f.fullPathForFilename("only-b.txt"), Dir_ + "/b/only-b.txt");
    EXPECT_EQ(f.fullPathForFilename("both.txt"), Dir_ + "/a/both.txt");
    // A name that is not found comes back unchanged, just like an absolute one, so the result
    // alone does not prove that the file exists.
    EXPECT_EQ(f.fullPathForFilename("nowhere.txt"), "nowhere.txt");
    EXPECT_EQ(f.fullPathForFilename("/abs/x"), "/abs/x");
    EXPECT_TRUE(f.isFileExist("both.txt"));
    EXPECT_FALSE(f.isFileExist("nowhere.txt"));
    EXPECT_FALSE(f.isFileExist(Dir_ + "/a")) << "a directory is not a file";
    EXPECT_EQ(f.readString("only-b.txt"), "b");
}

TEST_F(FileUtilsTest, HookSeesTheRequestedNameAndMayReplaceOrFailTheRead)
{
    const std::string path = Temp_.put("x.bin", "raw");
    FileUtils& f = FileUtils::instance();
    std::string seen;
    // The hook gets the bytes already read and may change their number: "raw" becomes the four
    // bytes "new!". Other contents make it return false, which fails the whole read.
    f.setReadHook([&](const std::string& p, Bytes& bytes) {
        seen = p;
        if (bytes.size() == 3 && bytes[0] == 'r') {
            bytes.assign({'n', 'e', 'w', '!'});
            return true;
        }
        return false;
    });
    Bytes out;
    EXPECT_TRUE(f.readBytes(path, out));
    EXPECT_EQ(out, Bytes({'n', 'e', 'w', '!'}));
    EXPECT_EQ(seen, path);
    Temp_.put("y.bin", "other");
    // Filled beforehand to show that a failed read empties the buffer and leaves no old bytes in
    // it.
    out.assign(5, 1);
    EXPECT_FALSE(f.readBytes(Dir_ + "/y.bin", out));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(f.readString(Dir_ + "/y.bin"), "");
    EXPECT_FALSE(f.readBytes(Dir_ + "/missing", out));
    f.addSearchPath(Dir_);
    EXPECT_TRUE(f.readBytes("x.bin", out));
    EXPECT_EQ(seen, "x.bin") << "a searched name reaches the hook as it was asked for";
}

TEST_F(FileUtilsTest, HookedReadsFromManyThreads)
{
    const std::string path = Temp_.put("t.bin", "0123456789");
    // Called from eight threads at once, so it touches only the bytes it is given. Adding one
    // turns '0' into '1' and '9' into ':', the next character in ASCII.
    FileUtils::instance().setReadHook([](const std::string&, Bytes& bytes) {
        for (auto& b : bytes)
            b = static_cast<unsigned char>(b + 1);
        return true;
    });
    std::atomic<int> good{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 8; ++t)
        workers.emplace_back([&] {
            // Each correct read adds 1, and 8 threads with 50 reads each make 400. A single
            // mixed-up buffer would lower the sum.
            for (int i = 0; i < 50; ++i)
                good += FileUtils::instance().readString(path) == "123456789:";
        });
    // The workers use `path` and `good` by reference, so they must finish before the count is read
    // and the locals go away.
    for (auto& w : workers)
        w.join();
    EXPECT_EQ(good.load(), 400);
}

TEST_F(FileUtilsTest, ReadsFailForFilesLongerThanTheirLimit)
{
    // The limit is inclusive: 10 bytes pass a limit of 10, 11 do not, and an empty file passes
    // even a limit of 0. The large sizes try the same edge on longer reads.
    const struct {
        size_t size, limit;
        bool ok;
    } cases[] = {{10, 10, true}, {11, 10, false},         {0, 0, true},
                 {1, 0, false},  {200000, 199999, false}, {70000, 70000, true}};
    for (const auto& c : cases) {
        const std::string path = Temp_.put("f", std::string(c.size, 'x'));
        Bytes out{1};
        EXPECT_EQ(FileUtils::instance().readBytes(path, out, c.limit), c.ok) << c.size << " of " << c.limit;
        EXPECT_EQ(out.size(), c.ok ? c.size : 0u);
    }
}

// A kept file answers from memory, as the hook made it: a changed disk is not
// seen, and the limit is still that of the file on the disk.
TEST_F(FileUtilsTest, AKeptFileIsReadOnceThroughTheHook)
{
    FileUtils& f = FileUtils::instance();
    int hooked = 0;
    f.setReadHook([&](const std::string&, Bytes& bytes) {
        ++hooked;
        bytes.pop_back();
        return true;
    });
    const std::string kept = Temp_.put("kept.bin", "kept!");
    const std::string other = Temp_.put("other.bin", "other!");
    ASSERT_TRUE(f.keep(kept));
    Temp_.put("kept.bin", "changed");
    Temp_.put("other.bin", "changed");
    EXPECT_EQ(f.readString(kept), "kept");
    EXPECT_EQ(f.readString(other), "change") << "a file not kept is read as it is now";
    EXPECT_EQ(hooked, 2);
    Bytes out;
    EXPECT_FALSE(f.readBytes(kept, out, 4)) << "the limit holds for the bytes on the disk";
    EXPECT_TRUE(f.readBytes(kept, out, 5));
    ASSERT_EQ(::symlink(other.c_str(), (Dir_ + "/link").c_str()), 0);
    EXPECT_FALSE(f.keep(Dir_ + "/link")) << "a link may point elsewhere later";
    EXPECT_FALSE(f.keep(Dir_ + "/missing"));
}

TEST_F(FileUtilsTest, ASharedReadGivesAKeptFileWithoutACopy)
{
    FileUtils& f = FileUtils::instance();
    const std::string kept = Temp_.put("shared.bin", "kept");
    const std::string other = Temp_.put("unshared.bin", "other");
    ASSERT_TRUE(f.keep(kept));
    const FileUtils::SharedBytes first = f.readShared(kept);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, Bytes({'k', 'e', 'p', 't'}));
    EXPECT_EQ(f.readShared(kept), first);
    const FileUtils::SharedBytes read = f.readShared(other);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, Bytes({'o', 't', 'h', 'e', 'r'}));
    EXPECT_NE(f.readShared(other), read) << "a file not kept is read again";
    EXPECT_FALSE(f.readShared(Dir_ + "/missing"));
}

// A FIFO would block the read for ever, a device never end: only regular files
// are read, and a link only where asked for.
TEST_F(FileUtilsTest, OnlyRegularFilesAreReadAndNeverBlock)
{
    const std::string file = Temp_.put("real", "bytes");
    ASSERT_EQ(::mkfifo((Dir_ + "/fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((Dir_ + "/folder").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(file.c_str(), (Dir_ + "/link").c_str()), 0);
    const struct {
        std::string path;
        FileUtils::Links links;
        std::string why; // empty: read
    } cases[] = {
        {file, FileUtils::Links::Refuse, ""},
        {Dir_ + "/link", FileUtils::Links::Follow, ""},
        {Dir_ + "/link", FileUtils::Links::Refuse, "a link, not a file"},
        {Dir_ + "/fifo", FileUtils::Links::Follow, "not a regular file"},
        {Dir_ + "/folder", FileUtils::Links::Follow, "not a regular file"},
        {"/dev/zero", FileUtils::Links::Follow, "not a regular file"},
    };
    for (const auto& c : cases) {
        Bytes out;
        std::string why;
        EXPECT_EQ(FileUtils::readRegularFile(c.path, out, 1 << 20, c.links, &why), c.why.empty()) << c.path;
        EXPECT_EQ(why, c.why) << c.path;
        EXPECT_EQ(out.size(), c.why.empty() ? 5u : 0u) << c.path;
    }
    Bytes out;
    EXPECT_FALSE(FileUtils::instance().readBytes(Dir_ + "/fifo", out)) << "the game's own reads never block either";
    EXPECT_TRUE(FileUtils::instance().readBytes(Dir_ + "/link", out)) << "resources may be links";
    EXPECT_FALSE(FileUtils::instance().readBytes(Dir_ + "/link", out, 100, FileUtils::Links::Refuse));
}

TEST_F(FileUtilsTest, AtomicWriteReplacesWholeAndLeavesNoTemporaryFile)
{
    const std::string path = Temp_.put("save.dat", "old old old");
    const std::string data(5000, 'n');
    // The new contents are longer than the old ones and the next write is empty, so neither old
    // bytes nor an old length may survive.
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, data.data(), data.size()));
    EXPECT_EQ(FileUtils::instance().readString(path), data);
    // A null pointer is allowed with length 0 and gives an empty file.
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, nullptr, 0));
    EXPECT_EQ(FileUtils::instance().readString(path), "");
    EXPECT_EQ(Temp_.names(), std::vector<std::string>({"save.dat"}));
    EXPECT_FALSE(FileUtils::writeFileAtomically(Dir_ + "/no/such/dir/f", "x", 1));
    EXPECT_FALSE(FileUtils::writeFileAtomically("", "x", 1));
}

TEST_F(FileUtilsTest, AtomicWriteOverAFolderWithFilesFailsAndCleansUp)
{
    ::mkdir((Dir_ + "/target").c_str(), 0700);
    Temp_.put("target/inside", "i");
    int error = 0;
    EXPECT_FALSE(FileUtils::writeFileAtomically(Dir_ + "/target", "x", 1, &error));
    EXPECT_EQ(error, EISDIR);
    EXPECT_EQ(Temp_.names(), std::vector<std::string>({"target"}));
}

} // namespace
