// The archive unpacker against hostile and broken archives: nothing may land
// outside the target directory, and a failure leaves the old content alone.
#include "unpacker.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Builds small zip archives, unpacks them and checks both the result and the files left on disk.
// Each fixture test starts from a directory holding one file with the text "old", so a test can
// tell replaced content from untouched content. unpack() writes the archive with makeZip() and
// runs unpackArchive() on it, then files() lists what is there. The name check is also tested by
// itself, without an archive.
struct ZipEntry {
    std::string name, data;
    bool link = false;
};

// Returns void because the ASSERT macros need it; a failed one leaves only this function, and the
// caller goes on.
void makeZip(const fs::path& path, const std::vector<ZipEntry>& entries) {
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const ZipEntry& e : entries) {
        // The last argument, 0, leaves the bytes owned by the entry: libzip reads them in
        // zip_close(), so `entries` must outlive that call.
        zip_source_t* src = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
        zip_int64_t i = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(i, 0) << e.name;
        // The Unix mode sits in the upper 16 bits of the external attributes, so a regular file,
        // octal 100644 or 0x81A4, is stored as 0x81A40000. The file type bits are what mark an
        // entry as a link.
        zip_uint32_t mode = e.link ? (S_IFLNK | 0777) : (S_IFREG | 0644);
        zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, mode << 16);
    }
    ASSERT_EQ(zip_close(za), 0);
}

// A file that cannot be opened reads as "", so comparing with "old" or "new" also proves that the
// file exists.
std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class UnpackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's
        // directories.
        root_ = fs::temp_directory_path() / ("host_unpack_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(dest_);
        std::ofstream(dest_ / "startitems.pkg") << "old";
    }
    void TearDown() override { fs::remove_all(root_); }

    // Every file under root_ except the archive, relative to root_.
    std::vector<std::string> files() const {
        std::vector<std::string> out;
        // Directories are not listed, so an empty one left behind goes unnoticed, while a file
        // left in a staging directory would show up.
        for (auto& e : fs::recursive_directory_iterator(root_))
            if (!e.is_directory() && e.path() != zip_) out.push_back(fs::relative(e.path(), root_).string());
        // Directory iteration has no set order; sorting lets tests compare whole lists.
        std::sort(out.begin(), out.end());
        return out;
    }
    UnpackResult unpack(const std::vector<ZipEntry>& entries, UnpackLimits limits = {}) {
        makeZip(zip_, entries);
        return unpackArchive(zip_.string(), dest_.string() + "/", limits);
    }

    fs::path root_ = fs::temp_directory_path() / ("host_unpack_" + std::to_string(::getpid()));
    // Two levels below root_, so an entry climbing one level out, to priv/evil for example, still
    // lands where files() sees it.
    fs::path dest_ = root_ / "priv" / "More";
    fs::path zip_ = root_ / "priv" / "More" / "more.zip.part";
};

TEST_F(UnpackerTest, GoodArchiveReplacesTheContent) {
    // The folder entry comes after a file inside that folder, and it does not add to the file
    // count of 2.
    UnpackResult r = unpack({{"startitems.pkg", "new"}, {"icons/a.png", "png"}, {"icons/", ""}});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.files, 2u);
    EXPECT_EQ(readFile(dest_ / "startitems.pkg"), "new");
    EXPECT_EQ(readFile(dest_ / "icons" / "a.png"), "png");
    EXPECT_EQ(files(), (std::vector<std::string>{"priv/More/icons/a.png", "priv/More/startitems.pkg"}));
}

TEST_F(UnpackerTest, UnsafeEntriesAreSkippedAndNothingLeavesTheDirectory) {
    UnpackResult r = unpack({{"../evil", "x"},
                             {"sub/../../evil2", "x"},
                             {"/tmp/host_unpack_abs", "x"},
                             {"link", "/etc/passwd", true},
                             {"startitems.pkg", "new"}});
    ASSERT_TRUE(r.ok) << r.error;
    // Unsafe entries do not fail the archive: the four are reported and the fifth is still
    // installed.
    EXPECT_EQ(r.skipped.size(), 4u);
    EXPECT_EQ(readFile(dest_ / "startitems.pkg"), "new");
    EXPECT_EQ(files(), (std::vector<std::string>{"priv/More/startitems.pkg"}));
    // This absolute path lies outside root_, where files() cannot see it, so it needs its own
    // check.
    EXPECT_FALSE(fs::exists("/tmp/host_unpack_abs"));
}

TEST_F(UnpackerTest, FailuresLeaveThePreviousContent) {
    struct Case {
        const char* what;
        std::vector<ZipEntry> entries;
        UnpackLimits limits;
    };
    // Each case breaks one rule: two entries of 600 bytes pass singly but make 1200 against a cap
    // of 1000, and three entries of one byte exceed only the count of 2. In the last case "x"
    // would have to be both a file and a folder.
    const std::vector<Case> cases = {
        {"total size over the cap", {{"a", std::string(600, 'a')}, {"b", std::string(600, 'b')}}, {1000, 10}},
        {"one entry over the cap", {{"startitems.pkg", std::string(2000, 'z')}}, {1000, 10}},
        {"too many entries", {{"a", "1"}, {"b", "2"}, {"c", "3"}}, {1000, 2}},
        {"file and folder of one name", {{"x", "file"}, {"x/y", "inside"}, {"startitems.pkg", "new"}}, {}},
    };
    for (const Case& c : cases) {
        UnpackResult r = unpack(c.entries, c.limits);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_NE(r.error, "") << c.what;
        EXPECT_EQ(readFile(dest_ / "startitems.pkg"), "old") << c.what;
        EXPECT_EQ(files(), (std::vector<std::string>{"priv/More/startitems.pkg"})) << c.what;
    }
}

TEST_F(UnpackerTest, DamagedArchiveFails) {
    makeZip(zip_, {{"startitems.pkg", std::string(5000, 'q')}});
    // A zip keeps its central directory at the end, so cutting the file in half removes it.
    fs::resize_file(zip_, fs::file_size(zip_) / 2);
    UnpackResult r = unpackArchive(zip_.string(), dest_.string(), {});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(readFile(dest_ / "startitems.pkg"), "old");
    std::ofstream(zip_) << "not a zip at all";
    EXPECT_FALSE(unpackArchive(zip_.string(), dest_.string(), {}).ok);
}

TEST(EntryNames, SafeAndUnsafe) {
    // Dots are refused only as a whole component: "..a" and "a..b" are ordinary names, while
    // "a/../b" is refused although it would resolve to a place inside.
    for (const char* ok : {"a", "a/b.png", "dir/sub/file", "..a", "a..b"}) EXPECT_TRUE(isSafeEntryName(ok)) << ok;
    for (const char* bad : {"", "/a", "..", "../a", "a/../b", "a/..", "a//b", "./a", "a\\..\\b"})
        EXPECT_FALSE(isSafeEntryName(bad)) << bad;
}

} // namespace
