// Content packages from hand-made plaintexts: the layout, duplicate and empty
// entries, and loads that fail half-way but keep what came before.
#include <gtest/gtest.h>

#include "contentkey.h"
#include "crypt.h"
#include "filepackage.h"
#include "memorystream.h"
#include "tempdir.h"

#include "eng/fileutils.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// One index entry takes 40 bytes in the package: two words of four and a name field of 32.
struct Index {
    uint32_t Offset_;
    uint32_t Size_;
    std::string Name_;
};

// Lowest byte first: 0x822A3F09 is stored as 09 3F 2A 82.
void PutLE(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// Head, index entries, then `data` (offsets count from the plaintext start).
Bytes Plain(const std::vector<Index>& index, const std::string& data, uint32_t count, uint32_t magic = 0x822A3F09)
{
    // The head is three words, 12 bytes. The count is passed apart from the index so that a test
    // can claim more entries than it writes.
    Bytes b;
    PutLE(b, 1);
    PutLE(b, magic);
    PutLE(b, count);
    for (const Index& i : index) {
        PutLE(b, i.Offset_);
        PutLE(b, i.Size_);
        // The field is filled with zeros, so a name of 31 characters still ends in one, and a
        // longer name is cut at 32.
        char name[32] = {};
        std::memcpy(name, i.Name_.data(), std::min<size_t>(i.Name_.size(), 32));
        b.insert(b.end(), name, name + 32);
    }
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

Bytes Plain(const std::vector<Index>& index, const std::string& data)
{
    return Plain(index, data, static_cast<uint32_t>(index.size()));
}

// Feeds the plaintext straight to the parser, without file or cipher. Writing leaves the position
// at the end, so the stream is rewound before Load.
bool LoadPlain(CFilePackage& p, const Bytes& plain)
{
    MemoryStream s;
    s.Write(plain.data(), static_cast<int>(plain.size()));
    s.Beg();
    return p.Load(s);
}

std::string Entry(const CFilePackage& p, const std::string& name)
{
    const Bytes* b = p.Get(name);
    return b ? std::string(b->begin(), b->end()) : "<none>";
}

constexpr uint32_t kData1 = 12 + 40;     // data right after a one-entry index
constexpr uint32_t kData2 = 12 + 2 * 40; // after two entries

TEST(FilePackage, EmptyPackageLoads)
{
    CFilePackage p;
    EXPECT_TRUE(LoadPlain(p, Plain({}, "")));
    EXPECT_TRUE(p.Entries().empty());
}

// Four entries put the data at 12 + 160 = 172. The first "a.txt" points three bytes further, to
// "abc", and wins over the second, so index order counts and not data order. Ranges may overlap:
// "yz" lies inside "xyz". Names match only whole and in the same case.
TEST(FilePackage, EntriesByNameFirstOfDuplicatesAndEmptyOnes)
{
    const std::string name31(31, 'n');
    CFilePackage p;
    ASSERT_TRUE(LoadPlain(p, Plain({{12 + 4 * 40 + 3, 3, "a.txt"},
                                    {12 + 4 * 40, 3, "a.txt"},
                                    {12 + 4 * 40, 0, "empty"},
                                    {12 + 4 * 40 + 1, 2, name31}},
                                   "xyzabc")));
    EXPECT_EQ(Entry(p, "a.txt"), "abc");
    ASSERT_NE(p.Get("empty"), nullptr);
    EXPECT_TRUE(p.Get("empty")->empty());
    EXPECT_EQ(Entry(p, name31), "yz");
    EXPECT_EQ(p.Get("A.TXT"), nullptr);
    EXPECT_EQ(p.Get("a.tx"), nullptr);
}

TEST(FilePackage, FailedLoadsKeepTheEntriesBeforeTheFault)
{
    // With two entries the data starts at 92 and the plaintext ends at 96. 92 + 0xFFFFFFF0 wraps
    // to 76 in 32 bits, so a plain sum would look valid. 94 + 3 = 97 is one too far. In the last
    // row 0 to 96 is a valid range by itself, but 2 + 96 = 98 bytes exceed the package.
    const struct {
        const char* What_;
        Bytes Plain_;
    } cases[] = {
        {"offset beyond the end", Plain({{kData2, 2, "first"}, {9999, 1, "second"}}, "okzz")},
        {"size beyond the end", Plain({{kData2, 2, "first"}, {kData2, 0xFFFFFFF0u, "second"}}, "okzz")},
        {"range runs past the end", Plain({{kData2, 2, "first"}, {kData2 + 2, 3, "second"}}, "okzz")},
        {"offset above 32-bit positions", Plain({{kData2, 2, "first"}, {0x80000000u, 1, "second"}}, "okzz")},
        {"index cut short", Plain({{kData1, 2, "first"}}, "ok", 2)},
        {"entries adding up to more than the package",
         Plain({{kData2, 2, "first"}, {0, kData2 + 4, "second"}}, "okzz")},
    };
    for (const auto& c : cases) {
        CFilePackage p;
        // False doesn't mean empty: the entries read before the fault stay usable, so a caller has
        // to look at the result.
        EXPECT_FALSE(LoadPlain(p, c.Plain_)) << c.What_;
        EXPECT_EQ(Entry(p, "first"), "ok") << c.What_;
        EXPECT_EQ(p.Entries().size(), 1u) << c.What_;
    }
}

TEST(FilePackage, BadHeadLoadsNothing)
{
    CFilePackage p;
    // The second word differs from the right one in its lowest bit only.
    EXPECT_FALSE(LoadPlain(p, Plain({{kData1, 2, "first"}}, "ok", 1, 0x822A3F08)));
    EXPECT_TRUE(p.Entries().empty());
    // Six bytes end in the middle of that word.
    EXPECT_FALSE(LoadPlain(p, Bytes({1, 0, 0, 0, 0x09, 0x3F})));
    CFilePackage::Head fresh;
    EXPECT_TRUE(fresh.Check());
    EXPECT_EQ(fresh.Count_, 0u);
}

// Read as signed, both counts would be negative and a loop over them would end at once with
// success. Instead the first entry loads, and the two bytes left can't hold another 40-byte entry.
TEST(FilePackage, CountsPastTheSignBitFailAtTheEndOfTheIndex)
{
    for (uint32_t count : {0x80000000u, 0xFFFFFFFFu}) {
        CFilePackage p;
        EXPECT_FALSE(LoadPlain(p, Plain({{kData1, 2, "first"}}, "ok", count))) << count;
        EXPECT_EQ(p.Entries().size(), 1u) << "the entry before the fault stays";
    }
}

// These tests go through real files, so deciphering and parsing run together.
class SealedPackage : public ::testing::Test {
protected:
    void SetUp() override { eng::FileUtils::instance().setPopupNotify(false); }

    // Seals with the content key, the one Load must use when it is given only a path.
    std::string Put(const std::string& name, const Bytes& plain)
    {
        Crypt::bf cipher;
        cipher.SetKey(Crypt::kContentKey, Crypt::kContentKeyLen);
        Bytes sealed(static_cast<size_t>(Crypt::bf::GetEncryptLength(static_cast<int>(plain.size()))));
        int len = 0;
        cipher.Encrypt(plain.data(), static_cast<int>(plain.size()), sealed.data(), len);
        const std::string path = Dir_.file(name);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(sealed.data()), len);
        return path;
    }

    TempDir Dir_;
};

// Each load starts from nothing, and so does one that fails: after the missing file even the
// entries of the second package are gone.
TEST_F(SealedPackage, LoadReplacesThePreviousEntries)
{
    CFilePackage p;
    ASSERT_TRUE(p.Load(Put("one.pkg", Plain({{kData1, 3, "icon.png"}}, "PNG"))));
    EXPECT_EQ(Entry(p, "icon.png"), "PNG");
    ASSERT_TRUE(p.Load(Put("two.pkg", Plain({{kData1, 4, "info.txt"}}, "text"))));
    EXPECT_EQ(p.Get("icon.png"), nullptr);
    EXPECT_EQ(Entry(p, "info.txt"), "text");
    EXPECT_FALSE(p.Load(Dir_.file("missing.pkg")));
    EXPECT_TRUE(p.Entries().empty());
    // The same file loaded above with the content key, so the key is the only reason left to fail.
    const unsigned char otherKey[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(p.Load(Dir_.file("two.pkg"), otherKey, 8));
}

} // namespace
