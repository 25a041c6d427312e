// The content envelope: sealed bytes of independent vectors, its lengths and
// layout, every way Decrypt refuses, and the enciphered file streams.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "crypt.h"
#include "filestream.h"
#include "tempdir.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Digits are taken in pairs, so "3132" gives 0x31, 0x32. An empty string gives no bytes, and an
// odd last digit is dropped because the loop needs i + 1 inside the string.
Bytes Hex(const std::string& hex)
{
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<unsigned char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

const unsigned char kKey[] = {0x5A, 0x3C, 0xE7, 0x42, 0x90, 0x6B, 0xD4, 0x28};

// Each call builds a new cipher, so nothing one operation does to it can reach the next. The key
// has no terminator, so its length is passed along.
Crypt::bf Keyed()
{
    Crypt::bf cipher;
    cipher.SetKey(kKey, sizeof kKey);
    return cipher;
}

// Encrypt writes into memory the caller has sized, so GetEncryptLength must be asked first. The
// two lengths are then compared, which ties the promised size to the written one for each input
// that passes through here.
Bytes Seal(const Bytes& plain)
{
    Bytes out(static_cast<size_t>(Crypt::bf::GetEncryptLength(static_cast<int>(plain.size()))));
    // Starting at -1, a length no envelope has, makes an Encrypt that never sets it fail the check
    // below.
    int len = -1;
    Keyed().Encrypt(plain.data(), static_cast<int>(plain.size()), out.data(), len);
    EXPECT_EQ(len, static_cast<int>(out.size()));
    return out;
}

// Made by an independent implementation under the key above.
const struct { const char* Plain_; const char* Sealed_; } kVectors[] = {
    {"", "b7fcf5e4daf35d9e"},
    {"3132333435", "f4f54d5ddcf19931"},
    {"313233343536", "a28516a16e4037caf57297647512f5f9"},
    {"506f6e6461726961", "c830197f2a1ec9feaf7d2558f69d158c"},
    {"3133206279746573206c6f6e67", "a89c5df439754c5b77de961de3de337b"},
    {"7265736f757263657b0a6e616d653d67616d652c20666f726d61743d706e670a7d0a",
     "a73e738e3e2fcd83cfb8631469d693c306b77971c9441ddf34e55873ce8935bffdd6eb3dd1a4f4d9"},
};

// Both directions are checked against fixed bytes. A round trip alone would also pass if Encrypt
// and Decrypt shared the same mistake.
TEST(Envelope, SealsToTheIndependentVectorsAndOpensBack)
{
    for (const auto& v : kVectors) {
        const Bytes plain = Hex(v.Plain_), sealed = Hex(v.Sealed_);
        EXPECT_EQ(Seal(plain), sealed) << v.Plain_;
        // Decrypt works in place, so it gets a copy and the vector stays intact.
        Bytes buf = sealed;
        // The result is the plaintext length, not the buffer length: the five-byte vector fills 8
        // sealed bytes and must return 5. What lies behind those bytes in the buffer is trailer,
        // so the next line compares just the front part.
        ASSERT_EQ(Keyed().Decrypt(buf.data(), static_cast<int>(buf.size())), static_cast<int>(plain.size())) << v.Plain_;
        EXPECT_EQ(Bytes(buf.begin(), buf.begin() + static_cast<long>(plain.size())), plain);
    }
}

// 256 bytes plus 3 make 259, rounded up to 264, so this vector runs through 33 blocks and has each
// byte value once in its plaintext.
TEST(Envelope, SealsAllByteValuesToTheIndependentVector)
{
    Bytes plain(256);
    for (int i = 0; i < 256; ++i)
        plain[size_t(i)] = static_cast<unsigned char>(i);
    const Bytes sealed = Hex(
    "35f3586c5acaf338bc5c66ad6d8525312295e884a00ef43d41856461001b1efc87a612dccdef7e764f0b7f4326ff49a9"
    "126a2e871043b125aaaa2e359d40d9ffdfe0f9f4ca1d19a4d4e424ead580a56a008f203e93d734df1a89a6456ebcce79"
    "365d51f17405d554301b75a1adbf52dd87bd87fac72403bd478fcbf9b96a1a64ed6d4986fcef4f9769c54d5f49789ec0"
    "6ecb42b791c0f67ff56008b797f30783d83b38bdffcb35c8a160f1cf2bb3b65f85c8c3d78e5af3655e4152310a51b91c"
    "9f7ff4a6d200f86b2f6739dd9bd811c017bfd53dced3dc38e8d9a358676843171906854a76a349a438f5ba4ced05c027"
    "4c79252f8e0e6714a4a63fad4516229e1871019025bd7406");
    EXPECT_EQ(Seal(plain), sealed);
}

TEST(Envelope, LengthIsPlaintextPlusThreeRoundedUpToEight)
{
    // The pairs sit on both sides of a block edge: 5 + 3 = 8 still fits one block, 6 + 3 = 9 needs
    // two. The same step is repeated at 1021 + 3 = 1024 and 1022 + 3 = 1025, which becomes 1032.
    const int cases[][2] = {{0, 8}, {5, 8}, {6, 16}, {13, 16}, {14, 24}, {1021, 1024}, {1022, 1032}};
    for (const auto& c : cases)
        EXPECT_EQ(Crypt::bf::GetEncryptLength(c[0]), c[1]) << c[0];
}

TEST(Envelope, PlaintextIsFollowedByBigEndianCrcZerosAndMarker)
{
    const Bytes plain = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    Bytes buf = Seal(plain);
    ASSERT_EQ(buf.size(), 16u);
    // DecryptData only deciphers the blocks; it neither checks nor strips the trailer, which is
    // what makes the layout visible here.
    Keyed().DecryptData(buf.data(), 16);
    // Nine plaintext bytes, two of CRC with the high byte first, four zeros and the marker make
    // 16. The marker is 1 because one plaintext byte falls into the last block, 9 = 8 + 1.
    const Bytes expected = {'1', '2', '3', '4', '5', '6', '7', '8', '9', 0x31, 0xC3, 0, 0, 0, 0, 1};
    EXPECT_EQ(buf, expected);

    // Here 5 + 2 + 1 = 8, so no zeros are needed and the marker is 5.
    Bytes five = Seal({1, 2, 3, 4, 5});
    Keyed().DecryptData(five.data(), 8);
    EXPECT_EQ(five[7], 5) << "five bytes fill the block: marker right after the CRC";
}

// A block whose deciphered bytes are chosen, so the marker can be anything.
Bytes SealedBlock(const Bytes& plainBlock)
{
    // EncryptData is the counterpart of DecryptData: it works in place and adds no trailer, so the
    // caller must pass whole blocks.
    Bytes buf = plainBlock;
    Keyed().EncryptData(buf.data(), static_cast<int>(buf.size()));
    return buf;
}

TEST(Envelope, DecryptRefusesWhatIsNotAnEnvelope)
{
    Bytes good = Seal({'a', 'b', 'c', 'd', 'e', 'f', 'g'});
    // The seven letters plus 3 make 10, hence the 16 bytes used below.
    Bytes badCrc = good;
    {
        // The change is made on deciphered bytes, so the stored CRC and the marker survive and
        // only the comparison with the plaintext can fail. Flipping a sealed byte instead would
        // garble its whole block.
        Keyed().DecryptData(badCrc.data(), 16);
        badCrc[2] ^= 1;
        Keyed().EncryptData(badCrc.data(), 16);
    }
    const Bytes other = {1, 2, 3};
    const Bytes key(kKey, kKey + sizeof kKey);
    // Markers 6 and 7 are impossible in a single block, as 6 + 3 and 7 + 3 exceed 8, and a marker
    // of 8 or more is no remainder of 8. The last row takes a valid envelope and changes nothing
    // but the key.
    const struct { const char* What_; Bytes In_; Bytes Key_; } cases[] = {
        {"twelve bytes", Bytes(12, 0), key},
        {"marker 6 in one block", SealedBlock({0, 0, 0, 0, 0, 0, 0, 6}), key},
        {"marker 7 in one block", SealedBlock({0, 0, 0, 0, 0, 0, 0, 7}), key},
        {"marker 8", SealedBlock({0, 0, 0, 0, 0, 0, 0, 8}), key},
        {"marker 255", SealedBlock({0, 0, 0, 0, 0, 0, 0, 255}), key},
        {"crc mismatch", badCrc, key},
        {"wrong key", good, other},
    };
    for (const auto& c : cases) {
        Bytes buf = c.In_;
        Crypt::bf cipher;
        cipher.SetKey(c.Key_.data(), static_cast<int>(c.Key_.size()));
        EXPECT_EQ(cipher.Decrypt(buf.data(), static_cast<int>(buf.size())), -1) << c.What_;
    }
    // A length that is no multiple of eight must be rejected before the first block is touched, so
    // the caller's buffer keeps its contents.
    Bytes twelve(12, 0x55);
    Keyed().Decrypt(twelve.data(), 12);
    EXPECT_EQ(twelve, Bytes(12, 0x55)) << "refused before deciphering";
    // Zero length is not an error and returns 0, the same result as an envelope of empty
    // plaintext. Minus eight is a multiple of eight and must still be refused.
    EXPECT_EQ(Keyed().Decrypt(twelve.data(), 0), 0);
    EXPECT_EQ(Keyed().Decrypt(twelve.data(), -8), -1);
}

// With no plaintext the CRC is 0 and the marker is 0 as well, so the trailer can't be told from
// padding.
TEST(Envelope, EmptyPlaintextIsOneBlockOfZeros)
{
    Bytes buf = Seal({});
    Keyed().DecryptData(buf.data(), 8);
    EXPECT_EQ(buf, Bytes(8, 0));
}

// The raw helpers go past the cipher, so a test can compare what really lies on disk or plant a
// broken file.
class FileStreams : public ::testing::Test {
protected:
    // A file that can't be opened gives an empty vector.
    static Bytes ReadRaw(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void WriteRaw(const std::string& path, const Bytes& bytes)
    {
        // The temporary stream is destroyed at the end of this statement, so the file is closed
        // before a test opens it again.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    }
    // The buffer pointer can be null when the stream holds nothing, and that must not become a
    // range.
    static Bytes Content(const MemoryStream& s) { return s.GetBuf() ? Bytes(s.GetBuf(), s.GetBuf() + s.Size()) : Bytes(); }

    TempDir Dir_;
};

TEST_F(FileStreams, WrittenFileIsSealedAndReadsBack)
{
    const std::string path = Dir_.file("options.dat");
    {
        // The inner scope ends the output stream, so the file is complete before ReadRaw looks at
        // it.
        OFileStream out(path.c_str(), kKey, sizeof kKey);
        OStreamProxy(out).Write("Pondaria", 8);
    }
    // 8 + 3 = 11 bytes round up to 16, and the bytes equal the vector of the same plaintext in the
    // table above.
    EXPECT_EQ(ReadRaw(path), Hex("c830197f2a1ec9feaf7d2558f69d158c"));
    IFileStream in(path.c_str(), kKey, sizeof kKey);
    EXPECT_EQ(Content(in), Bytes({'P', 'o', 'n', 'd', 'a', 'r', 'i', 'a'}));
    // The stream stands at its start, so a caller can read without rewinding.
    EXPECT_EQ(in.Pos(), 0);
}

// A caller can't tell a missing or damaged file from an empty one: each leaves size 0 and a good
// state.
TEST_F(FileStreams, UnreadableFilesGiveAnEmptyGoodStream)
{
    const std::string path = Dir_.file("f");
    // The damaged row is the sealed text of the previous test with its last byte changed from 8c
    // to 8d.
    const struct { const char* What_; Bytes File_; bool Write_; } cases[] = {
        {"missing", {}, false},
        {"empty envelope", Hex("b7fcf5e4daf35d9e"), true},
        {"not whole blocks", Bytes(13, 1), true},
        {"damaged", Hex("c830197f2a1ec9feaf7d2558f69d158d"), true},
    };
    for (const auto& c : cases) {
        // Removing the file first keeps one case from reading what the case before it wrote.
        std::remove(path.c_str());
        if (c.Write_)
            WriteRaw(path, c.File_);
        IFileStream in(path.c_str(), kKey, sizeof kKey);
        EXPECT_EQ(in.Size(), 0) << c.What_;
        EXPECT_TRUE(in.GetState()) << c.What_;
    }
}

} // namespace
