// The byte-stream kit: memory stream bounds, sticky proxies, whole-file
// streams and the byte-order helpers.
#include <gtest/gtest.h>

#include "memorystream.h"
#include "tempdir.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Streams are filled from byte lists, read or written through the stream itself or its proxies,
// and compared as whole byte vectors. The proxies keep their success state in the stream, so a
// short read through one of them also stops the others until the state is set again. File streams
// follow the same pattern with a temporary directory, where the scope of the writing object
// decides when the file appears.
MemoryStream Holding(const Bytes& bytes)
{
    MemoryStream s;
    s.Write(bytes.data(), static_cast<int>(bytes.size()));
    s.Beg();
    return s;
}

Bytes Content(const MemoryStream& s)
{
    // An empty stream has no buffer, so the pointer is tested before building a range from it.
    return s.GetBuf() ? Bytes(s.GetBuf(), s.GetBuf() + s.Size()) : Bytes();
}

TEST(MemoryStream, ReadStopsAtTheEnd)
{
    MemoryStream s = Holding({1, 2, 3, 4, 5});
    unsigned char dst[12] = {};
    EXPECT_EQ(s.Read(dst, 12), 5);
    EXPECT_EQ(s.Pos(), 5);
    EXPECT_EQ(s.Read(dst, 12), 0);
    s.Beg();
    EXPECT_EQ(s.Read(dst, 0), 0);
    EXPECT_EQ(s.Read(dst, -4), 0);
    EXPECT_EQ(s.Pos(), 0);
}

TEST(MemoryStream, SetPosOnlyInsideZeroToSize)
{
    MemoryStream s = Holding({1, 2, 3});
    EXPECT_TRUE(s.SetPos(3));
    // The size itself is a valid position, meaning the end; a refused move leaves the position
    // where it was.
    EXPECT_FALSE(s.SetPos(4));
    EXPECT_FALSE(s.SetPos(-1));
    EXPECT_EQ(s.Pos(), 3);
    s.End();
    EXPECT_EQ(s.Pos(), 3);
}

TEST(MemoryStream, WriteOverwritesThenGrows)
{
    MemoryStream s = Holding({1, 2, 3});
    s.SetPos(2);
    const unsigned char four[] = {9, 8, 7, 6};
    // From position 2 of 3, the first byte overwrites and the other three extend the stream,
    // giving 2 + 4 = 6.
    EXPECT_EQ(s.Write(four, 4), 4);
    EXPECT_EQ(Content(s), Bytes({1, 2, 9, 8, 7, 6}));
    // A negative length comes back unchanged and writes nothing.
    EXPECT_EQ(s.Write(four, -2), -2);
    EXPECT_EQ(s.Size(), 6);
    EXPECT_EQ(MemoryStream().GetBuf(), nullptr);
}

struct Record {
    uint32_t A_;
    unsigned char Rest_[1028];
};

TEST(StreamProxy, ShortRecordReadCopiesWhatArrivedAndStopsTheChain)
{
    Bytes bytes(1000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 7);
    MemoryStream s = Holding(bytes);
    Record r;
    // The record takes 1032 bytes but only 1000 arrive, so the fill value shows which bytes the
    // read left alone.
    std::memset(&r, 0xEE, sizeof r);
    Record later;
    std::memset(&later, 0xEE, sizeof later);
    IStreamProxy in(s);
    in >> r >> later;
    EXPECT_FALSE(s.GetState());
    EXPECT_EQ(std::memcmp(&r, bytes.data(), 1000), 0);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(&r)[1000], 0xEE) << "the rest keeps its content";
    EXPECT_EQ(reinterpret_cast<unsigned char*>(&later)[0], 0xEE);
    s.Beg();
    unsigned char b;
    // The stream is rewound and has data again, so only the failed state can stop this read.
    EXPECT_EQ(in.Read(&b, 1), 0) << "sticky until set again";
    OStreamProxy out(s);
    EXPECT_EQ(out.Write(&b, 1), 0);
    in.SetState(true);
    EXPECT_EQ(in.Read(&b, 1), 1);
}

TEST(StreamProxy, ByteVectorReadsItsOwnSize)
{
    MemoryStream s = Holding({1, 2, 3, 4});
    IStreamProxy in(s);
    Bytes three(3);
    in >> three;
    EXPECT_EQ(three, Bytes({1, 2, 3}));
    EXPECT_TRUE(s.GetState());
    in >> three;
    // One byte is left for a vector of three: it is still copied, but the short read counts as a
    // failure.
    EXPECT_FALSE(s.GetState());
    EXPECT_EQ(three[0], 4);
}

class FileStreams : public ::testing::Test {
protected:
    long FileSize() const
    {
        struct stat st;
        return ::stat(Path_.c_str(), &st) == 0 ? st.st_size : -1;
    }

    TempDir Dir_;
    // Must stay below Dir_, since members are initialised in the order of declaration and the path
    // comes from the directory.
    const std::string Path_ = Dir_.file("save.dat");
};

TEST_F(FileStreams, WrittenOnDestructionAndReadWhole)
{
    {
        OFStream out(Path_.c_str());
        OStreamProxy(out).Write("abcdef", 6);
        EXPECT_EQ(FileSize(), -1) << "nothing on disk before destruction";
    }
    IFStream in(Path_.c_str(), 1 << 20);
    EXPECT_EQ(Content(in), Bytes({'a', 'b', 'c', 'd', 'e', 'f'}));
    EXPECT_EQ(in.Pos(), 0);
}

TEST_F(FileStreams, EmptyOFStreamTruncatesAndMissingFileReadsEmpty)
{
    std::ofstream(Path_) << "old content";
    {
        OFStream out(Path_.c_str());
    }
    // FileSize gives -1 for a missing file, so 0 proves that the file is still there and was
    // emptied.
    EXPECT_EQ(FileSize(), 0);
    IFStream missing(Dir_.file("none").c_str(), 1 << 20);
    EXPECT_EQ(missing.Size(), 0);
    EXPECT_TRUE(missing.GetState());
}

TEST(Convert, NetOrderIsMostSignificantByteFirst)
{
    uint32_t v32 = 0x11223344;
    fund::Convert::ToNetOrder(v32);
    unsigned char b[4];
    // Copying the raw memory shows the byte order itself, so the check holds on hosts of either
    // order.
    std::memcpy(b, &v32, 4);
    EXPECT_EQ(Bytes(b, b + 4), Bytes({0x11, 0x22, 0x33, 0x44}));
    fund::Convert::ToHostOrder(v32);
    EXPECT_EQ(v32, 0x11223344u);

    uint16_t v16 = 0xA1B2;
    fund::Convert::ToNetOrder(v16);
    std::memcpy(b, &v16, 2);
    EXPECT_EQ(Bytes(b, b + 2), Bytes({0xA1, 0xB2}));
    fund::Convert::ToHostOrder(v16);
    EXPECT_EQ(v16, 0xA1B2);
}

} // namespace
