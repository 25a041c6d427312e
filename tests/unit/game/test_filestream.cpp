// The enciphered whole-file streams: a written file is sealed and reads back,
// and a file that cannot be read gives an empty good stream.
#include <gtest/gtest.h>

#include "filestream.h"
#include "hexbytes.h"
#include "tempdir.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Both tests seal with this key, and their hex literals are what it produces, so changing a byte
// here means working out those literals again.
const unsigned char kKey[] = {0x5A, 0x3C, 0xE7, 0x42, 0x90, 0x6B, 0xD4, 0x28};

class FileStreams : public ::testing::Test {
protected:
    static Bytes ReadRaw(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void WriteRaw(const std::string& path, const Bytes& bytes)
    {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    }
    static Bytes Content(const MemoryStream& s)
    {
        // A stream without a buffer becomes an empty vector, so no range is built from a null
        // pointer.
        return s.GetBuf() ? Bytes(s.GetBuf(), s.GetBuf() + s.Size()) : Bytes();
    }

    TempDir Dir_;
};

TEST_F(FileStreams, WrittenFileIsSealedAndReadsBack)
{
    const std::string path = Dir_.file("options.dat");
    {
        // The inner block ends the stream's life before the file is looked at, so the checks below
        // see the finished file.
        OFileStream out(path.c_str(), kKey, sizeof kKey);
        OStreamProxy(out).Write("Pondaria", 8);
    }
    // Eight bytes of text take sixteen on disk: the literal has 32 hex digits.
    EXPECT_EQ(ReadRaw(path), Hex("c830197f2a1ec9feaf7d2558f69d158c"));
    IFileStream in(path.c_str(), kKey, sizeof kKey, 1 << 20);
    EXPECT_EQ(Content(in), Bytes({'P', 'o', 'n', 'd', 'a', 'r', 'i', 'a'}));
    EXPECT_EQ(in.Pos(), 0);
}

TEST_F(FileStreams, UnreadableFilesGiveAnEmptyGoodStream)
{
    // One path serves the four cases. The damaged one is the sealed file of the test above with
    // its last byte changed from 8c to 8d, and 13 bytes is one block of eight and five left over.
    const std::string path = Dir_.file("f");
    const struct {
        const char* What_;
        Bytes File_;
        bool Write_;
    } cases[] = {
        {"missing", {}, false},
        {"empty envelope", Hex("b7fcf5e4daf35d9e"), true},
        {"not whole blocks", Bytes(13, 1), true},
        {"damaged", Hex("c830197f2a1ec9feaf7d2558f69d158d"), true},
    };
    for (const auto& c : cases) {
        // Clears what the previous case wrote; a case with Write_ false then finds no file at all.
        std::remove(path.c_str());
        if (c.Write_)
            WriteRaw(path, c.File_);
        IFileStream in(path.c_str(), kKey, sizeof kKey, 1 << 20);
        EXPECT_EQ(in.Size(), 0) << c.What_;
        // The state stays good even here, so a caller can't use it to tell an unreadable file from
        // a readable one.
        EXPECT_TRUE(in.GetState()) << c.What_;
    }
}

} // namespace
