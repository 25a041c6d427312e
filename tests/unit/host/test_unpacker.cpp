// The archive unpacker against hostile and broken archives and against being
// killed: nothing lands outside the target directory, an entry may not hold
// more than it declares, and the directory is always exactly old or new.
#include <gtest/gtest.h>

#include "gamehostservices.h"
#include "unpacker.h"

#include "eng/atomicfile.h"

#include <zip.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// One entry for makeZip to write. For a link, `data` holds the path it points to instead of file
// content.
struct ZipEntry {
    std::string name, data;
    bool link = false;
};

// Returns the whole file as bytes. A file that cannot be opened gives an empty string, so a
// comparison with "" does not prove that it exists.
std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& p, const std::string& data)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << data;
}

// Writes the archive and returns its bytes, which tests need because an installed directory also
// contains the archive itself.
std::string makeZip(const fs::path& path, const std::vector<ZipEntry>& entries)
{
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    EXPECT_NE(za, nullptr);
    for (const ZipEntry& e : entries) {
        // libzip neither copies nor frees this buffer (the last argument is 0) and reads it only
        // in zip_close, so `entries` must stay alive and unchanged until then.
        zip_source_t* src = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
        zip_int64_t i = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
        EXPECT_GE(i, 0) << e.name;
        // The Unix mode sits in the upper 16 bits of the external attributes. A link's mode
        // 0120777 is 0xA1FF, stored as 0xA1FF0000; this is what marks the entry as a link.
        zip_uint32_t mode = e.link ? (S_IFLNK | 0777) : (S_IFREG | 0644);
        zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, mode << 16);
    }
    EXPECT_EQ(zip_close(za), 0);
    return readFile(path);
}

// Every file under `root` with its content, by path relative to `root`.
std::map<std::string, std::string> tree(const fs::path& root)
{
    std::map<std::string, std::string> out;
    // Folders are left out, so an empty one does not show in the result. Tests that care about a
    // leftover folder ask fs::exists as well.
    for (auto& e : fs::recursive_directory_iterator(root))
        if (!e.is_directory())
            out[fs::relative(e.path(), root).string()] = readFile(e.path());
    return out;
}

// Sets up a private directory whose More/ folder holds old content, and records that content in
// `old_`. Tests place an archive at `zip_`, install it over More/, and compare files() with either
// the new tree or `old_`.
class UnpackerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::remove_all(root_);
        writeFile(more_ / "startitems.pkg", "old");
        writeFile(more_ / "more.zip", "old archive");
        writeFile(more_ / "icons" / "old.png", "old icon");
        // Taken before any archive is written to `zip_`, so it can be compared directly with
        // files(), which leaves that archive out.
        old_ = tree(priv_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // The archive as the downloader leaves it: a temporary file beside More/more.zip.
    UnpackResult install(const std::vector<ZipEntry>& entries, UnpackLimits limits = {})
    {
        zipBytes_ = makeZip(zip_, entries);
        return installArchive(zip_.string(), more_.string() + "/", "more.zip", limits);
    }
    // The private directory without the archive being installed.
    std::map<std::string, std::string> files() const
    {
        auto out = tree(priv_);
        // After a failed install the temporary archive may still be there, and it is not part of
        // the content under test. Erasing a key that is absent does nothing, so this also works
        // after a success.
        out.erase(fs::relative(zip_, priv_).string());
        return out;
    }

    // Each of these paths is built from an earlier one, and members are initialised in declaration
    // order, so root_, priv_, more_ and zip_ must stay in this order.
    fs::path root_ = fs::temp_directory_path() / ("host_unpack_" + std::to_string(::getpid()));
    fs::path priv_ = root_ / "priv";
    fs::path more_ = priv_ / "More";
    fs::path zip_ = more_ / "more.zip.tmp1-1";
    std::map<std::string, std::string> old_;
    std::string zipBytes_;
};

TEST_F(UnpackerTest, GoodArchiveReplacesTheWholeDirectory)
{
    UnpackResult r = install({{"startitems.pkg", "new"}, {"icons/a.png", "png"}, {"icons/", ""}});
    ASSERT_TRUE(r.ok) << r.error;
    // The folder entry "icons/" is not counted as a file, so three entries give 2.
    EXPECT_EQ(r.files, 2u);
    EXPECT_EQ(files(), (std::map<std::string, std::string>{
                           {"More/icons/a.png", "png"}, {"More/more.zip", zipBytes_}, {"More/startitems.pkg", "new"}}));
}

TEST_F(UnpackerTest, FilesAndFoldersOfTheOldContentGiveWayToTheNew)
{
    // "icons" was a folder and becomes a file; "startitems.pkg" was a file and becomes a folder.
    UnpackResult r = install({{"icons", "a file now"}, {"startitems.pkg/inner", "x"}});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(files(),
              (std::map<std::string, std::string>{
                  {"More/icons", "a file now"}, {"More/more.zip", zipBytes_}, {"More/startitems.pkg/inner", "x"}}));
}

TEST_F(UnpackerTest, UnsafeEntriesAreSkippedAndNothingLeavesTheDirectory)
{
    UnpackResult r = install({{"../evil", "x"},
                              {"sub/../../evil2", "x"},
                              {"/tmp/host_unpack_abs", "x"},
                              {"link", "/etc/passwd", true},
                              {"startitems.pkg", "new"}});
    ASSERT_TRUE(r.ok) << r.error;
    // The two climbing paths, the absolute path and the link are skipped. Skipping does not fail
    // the install, so the good entry still arrives.
    EXPECT_EQ(r.skipped.size(), 4u);
    // files() covers the whole private directory, so an "evil" file that climbed one level out of
    // More/ would show up here.
    EXPECT_EQ(files(),
              (std::map<std::string, std::string>{{"More/more.zip", zipBytes_}, {"More/startitems.pkg", "new"}}));
    EXPECT_FALSE(fs::exists("/tmp/host_unpack_abs"));
}

TEST_F(UnpackerTest, FailuresLeaveTheDirectoryExactlyAsItWas)
{
    struct Case {
        const char* what;
        std::vector<ZipEntry> entries;
        UnpackLimits limits;
    };
    // The limits are total bytes, then number of entries. 600 + 600 = 1200 exceeds 1000, one entry
    // of 2000 exceeds it alone, and 3 entries exceed 2. The last two cases use default limits and
    // fail on clashing names; their valid startitems.pkg would reveal a partial install.
    const std::vector<Case> cases = {
        {"total size over the cap", {{"a", std::string(600, 'a')}, {"b", std::string(600, 'b')}}, {1000, 10}},
        {"one entry over the cap", {{"startitems.pkg", std::string(2000, 'z')}}, {1000, 10}},
        {"too many entries", {{"a", "1"}, {"b", "2"}, {"c", "3"}}, {1000, 2}},
        {"file and folder of one name", {{"x", "file"}, {"x/y", "inside"}, {"startitems.pkg", "new"}}, {}},
        {"a folder where the archive goes", {{"more.zip/x", "in the way"}, {"startitems.pkg", "new"}}, {}},
    };
    // All cases share one directory, so each relies on the one before having left it untouched.
    for (const Case& c : cases) {
        UnpackResult r = install(c.entries, c.limits);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_NE(r.error, "") << c.what;
        EXPECT_EQ(files(), old_) << c.what;
    }
}

// Renames every "ab" in the archive's bytes (both headers of an entry) to "aa":
// libzip itself will not write two entries of one name.
void repeatName(const fs::path& zip)
{
    std::string bytes = readFile(zip);
    // The replacement has the same length, so the offsets stored in the archive still hold. Each
    // pass removes one 'b', so the loop ends. Entry data is searched too and must not contain
    // "ab".
    for (size_t at; (at = bytes.find("ab")) != std::string::npos;)
        bytes[at + 1] = 'a';
    std::ofstream(zip, std::ios::binary) << bytes;
}

TEST_F(UnpackerTest, RepeatedNamesRefuseTheArchiveWhole)
{
    makeZip(zip_, {{"aa", "first"}, {"ab", "second"}, {"startitems.pkg", "new"}});
    repeatName(zip_);
    UnpackResult r = installArchive(zip_.string(), more_.string(), "more.zip", {});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(files(), old_);
}

TEST_F(UnpackerTest, ACancelBeforeTheSwapInstallsNothing)
{
    const std::vector<ZipEntry> entries = {{"startitems.pkg", "new"}, {"a", "1"}, {"b", "2"}};
    // Cancelled before the first entry, between entries, and just before the swap.
    for (int asks : {0, 2, int(entries.size())}) {
        zipBytes_ = makeZip(zip_, entries);
        int asked = 0;
        // The callback first answers true on call number asks + 1. With asks = 2 the answers are
        // false, false, true; with 3, the fourth call cancels, after one for each of the three
        // entries.
        UnpackResult r = installArchive(zip_.string(), more_.string(), "more.zip", {}, [&] { return asked++ >= asks; });
        EXPECT_FALSE(r.ok) << asks;
        EXPECT_EQ(r.error, "cancelled") << asks;
        EXPECT_EQ(files(), old_) << asks;
        // An empty staging folder would not show in files(), so it is checked by itself.
        EXPECT_FALSE(fs::exists(priv_ / "More.new")) << asks;
    }
}

TEST_F(UnpackerTest, DamagedArchiveFails)
{
    makeZip(zip_, {{"startitems.pkg", std::string(5000, 'q')}});
    // A zip keeps its central directory at the end, so cutting the file in half removes the list
    // of entries.
    fs::resize_file(zip_, fs::file_size(zip_) / 2);
    EXPECT_FALSE(installArchive(zip_.string(), more_.string(), "more.zip", {}).ok);
    EXPECT_EQ(files(), old_);
    std::ofstream(zip_) << "not a zip at all";
    EXPECT_FALSE(installArchive(zip_.string(), more_.string(), "more.zip", {}).ok);
    EXPECT_EQ(files(), old_);
}

// Lowers the declared size of the first entry in both its headers.
void understateSize(const fs::path& zip, uint32_t size)
{
    std::string bytes = readFile(zip);
    // Copies the integer in the byte order of the machine, so this helper needs a little-endian
    // host.
    auto put = [&](size_t at) { std::memcpy(&bytes[at], &size, 4); }; // little-endian, as zip is
    // The uncompressed size is 22 bytes into a local header and 24 bytes into a central one. Both
    // are changed so that the two headers agree on the false size.
    put(bytes.find("PK\x03\x04") + 22);
    put(bytes.find("PK\x01\x02") + 24);
    std::ofstream(zip, std::ios::binary) << bytes;
}

TEST_F(UnpackerTest, AnEntryHoldingMoreThanItDeclaresStopsAtTheCap)
{
    const int64_t cap = 64 * 1024;
    // The real content is 8 MiB, 128 times the cap, but the headers will declare 1000 bytes. A
    // check of declared sizes passes, so only counting the bytes as they are unpacked can stop it.
    makeZip(zip_, {{"startitems.pkg", std::string(8 * 1024 * 1024, '\0')}});
    understateSize(zip_, 1000);
    // The child may write no file larger than the cap: past it the kernel kills it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The limit cannot be raised again by an ordinary process, and crossing it kills the
        // writer, so it is set in a child and not in the test program.
        rlimit limit{rlim_t(cap), rlim_t(cap)};
        setrlimit(RLIMIT_FSIZE, &limit);
        UnpackResult r = installArchive(zip_.string(), more_.string(), "more.zip", {cap, 10});
        // Exit code 0 means that the install was refused, as wanted. _exit keeps the child from
        // running the test program's own exit handlers.
        _exit(r.ok ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status) << ": it wrote past the cap";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the unpack succeeded";
    EXPECT_EQ(files(), old_);
}

// The whole way a download takes, killed at random moments: every round leaves
// More/ exactly old or exactly new, and the next start leaves no temporary file.
TEST_F(UnpackerTest, KilledAtAnyMomentLeavesExactlyOldOrNew)
{
    const std::string filler(256 * 1024, 'f');
    const std::vector<ZipEntry> contents[2] = {
        {{"startitems.pkg", "A"}, {"icons/a.png", "a"}, {"zzz.txt", filler}},
        {{"startitems.pkg", "B"}, {"icons", "b is a file"}, {"big/1", filler}, {"big/2", filler}},
    };
    std::map<std::string, std::string> expected[2];
    for (int i = 0; i < 2; ++i) {
        const fs::path zip = root_ / ("source" + std::to_string(i) + ".zip");
        expected[i]["More/more.zip"] = makeZip(zip, contents[i]);
        for (const ZipEntry& e : contents[i])
            expected[i]["More/" + e.name] = e.data;
    }
    // One install of the whole way, run in a child that the caller may kill.
    auto startInstall = [&](int which) {
        const pid_t child = fork();
        if (child == 0) {
            eng::AtomicFile file((more_ / "more.zip").string());
            const std::string bytes = expected[which]["More/more.zip"];
            bool ok = file.write(bytes.data(), bytes.size()) && file.finish() &&
                      installArchive(file.tempPath(), more_.string(), "more.zip", {}).ok;
            _exit(ok ? 0 : 1);
        }
        return child;
    };
    // The kills fall anywhere within one install's time on this machine, now.
    const auto begin = std::chrono::steady_clock::now();
    int status = 0;
    ASSERT_EQ(waitpid(startInstall(0), &status, 0) > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);
    ASSERT_EQ(tree(priv_), expected[0]);
    std::mt19937 rng(2024);
    std::uniform_int_distribution<long> delay(0, took.count() * 5 / 4);
    int current = 0;
    int changed = 0;
    const int rounds = 300;
    for (int round = 0; round < rounds; ++round) {
        const int next = 1 - current;
        const pid_t child = startInstall(next);
        ASSERT_GE(child, 0);
        ::usleep(useconds_t(delay(rng)));
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == 0) << "round " << round << ": the install failed";

        GameHostServices::tidyAfterCrash(priv_.string() + "/", priv_.string() + "/");
        const auto now = tree(priv_);
        ASSERT_TRUE(now == expected[current] || now == expected[next]) << "round " << round << ": mixed or stray files";
        if (now == expected[next]) {
            current = next;
            ++changed;
        }
        ASSERT_EQ(tree(root_).size(), now.size() + 2)
            << "round " << round << ": something beside the private directory";
    }
    std::printf("%d of %d rounds ended with the new content\n", changed, rounds);
    EXPECT_GT(changed, 0) << "every kill came before the swap";
    EXPECT_LT(changed, rounds) << "every kill came after the swap";
}

// Only what the host itself makes, where it makes it: content that merely
// looks like a temporary name stays.
TEST_F(UnpackerTest, TidyingRemovesTemporaryNamesOnly)
{
    const std::vector<std::string> temporary = {
        "save.dat.tmp123-0",
        "More/more.zip.tmp9-14",
        "options.dat.tmp1-2",
    };
    const std::vector<std::string> kept = {
        "save.dat",
        "tmp1-2",
        ".tmp1-2",
        "a.tmp-1",
        "a.tmp1-",
        "a.tmp1-2x",
        "More/x.part-short",
        "More/.unpack-toolong1",
        "More/icons/zzz.tmp",
        "More/pics/photo.tmp2024-01",
        "More/report.part-2024ab",
        "More/.unpack-Xy12ab/startitems.pkg",
    };
    for (const auto& name : temporary)
        writeFile(priv_ / name, "t");
    for (const auto& name : kept)
        writeFile(priv_ / name, "k");
    const auto before = tree(priv_);
    GameHostServices::tidyAfterCrash(priv_.string() + "/", priv_.string() + "/");
    auto expected = before;
    for (const auto& name : temporary)
        expected.erase(name);
    EXPECT_EQ(tree(priv_), expected);
}

TEST_F(UnpackerTest, TidyingCompletesOrUndoesAHalfDoneSwap)
{
    const fs::path fresh = priv_ / "More.new", old = priv_ / "More.old";
    // Moved aside, the new one complete: the swap is completed.
    fs::rename(more_, old);
    writeFile(fresh / "startitems.pkg", "new");
    GameHostServices::tidyAfterCrash(priv_.string() + "/", "");
    EXPECT_EQ(tree(priv_), (std::map<std::string, std::string>{{"More/startitems.pkg", "new"}}));
    // Still being built: it goes.
    writeFile(fresh / "half", "h");
    GameHostServices::tidyAfterCrash(priv_.string() + "/", "");
    EXPECT_EQ(tree(priv_), (std::map<std::string, std::string>{{"More/startitems.pkg", "new"}}));
    // Moved aside and nothing new: the old one comes back.
    fs::rename(more_, old);
    GameHostServices::tidyAfterCrash(priv_.string() + "/", "");
    EXPECT_EQ(tree(priv_), (std::map<std::string, std::string>{{"More/startitems.pkg", "new"}}));
}

// Staging names the host did not make (a link, a file) are never followed or removed.
TEST_F(UnpackerTest, TidyingLeavesLinksAndFilesOfItsNamesAlone)
{
    const fs::path elsewhere = root_ / "elsewhere";
    writeFile(elsewhere / "precious", "p");
    fs::create_directory_symlink(elsewhere, priv_ / "More.new");
    fs::create_directory_symlink(elsewhere, priv_ / "More.old");
    GameHostServices::tidyAfterCrash(priv_.string() + "/", "");
    EXPECT_FALSE(install({{"startitems.pkg", "new"}}).ok);
    EXPECT_EQ(tree(elsewhere), (std::map<std::string, std::string>{{"precious", "p"}}));
    EXPECT_TRUE(fs::is_symlink(priv_ / "More.new"));
    EXPECT_EQ(readFile(more_ / "startitems.pkg"), "old");
}

TEST_F(UnpackerTest, AMissingFolderIsNeverReplacedByALink)
{
    const fs::path elsewhere = root_ / "elsewhere";
    writeFile(elsewhere / "precious", "p");
    fs::remove_all(more_);
    fs::create_directory_symlink(elsewhere, priv_ / "More.old");
    GameHostServices::tidyAfterCrash(priv_.string() + "/", "");
    EXPECT_FALSE(fs::exists(fs::symlink_status(more_)));
    makeZip(root_ / "new.zip", {{"startitems.pkg", "new"}});
    ASSERT_TRUE(installArchive((root_ / "new.zip").string(), more_.string() + "/", "more.zip", {}).ok)
        << "later installs still work";
    EXPECT_EQ(readFile(more_ / "startitems.pkg"), "new");
    EXPECT_EQ(tree(elsewhere), (std::map<std::string, std::string>{{"precious", "p"}}));
}

TEST(TidyingDeathTest, APathCutByANulIsAProgrammingError)
{
    // 20 bytes of path, the NUL and 5 bytes of "/More" make 26. Used as a C string, this would
    // silently name the shorter path before the NUL.
    const std::string cut("/tmp/host_unpack_cut\0/More", 26);
    EXPECT_DEATH(finishInterruptedInstall(cut), "holds a NUL byte");
}

TEST(EntryNames, SafeAndUnsafe)
{
    // Two dots are harmless within a longer name: "..a" and "a..b" pass, as only a whole path part
    // of ".." climbs.
    for (const char* ok : {"a", "a/b.png", "dir/sub/file", "..a", "a..b"})
        EXPECT_TRUE(isSafeEntryName(ok)) << ok;
    // The check goes by the form of the name, not by where it leads: "a/../b" would stay inside
    // the directory and is still refused. Empty parts, "." parts and backslashes are refused too.
    for (const char* bad : {"", "/a", "..", "../a", "a/../b", "a/..", "a//b", "./a", "a\\..\\b"})
        EXPECT_FALSE(isSafeEntryName(bad)) << bad;
}

} // namespace
