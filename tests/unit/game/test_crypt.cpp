// Blowfish against its published test vectors, the block byte layout of our
// files, the CRC-16 against a bit-by-bit reference, and the content envelope:
// sealed bytes of independent vectors, its lengths and layout, and every way
// Decrypt refuses.
#include <gtest/gtest.h>

#include "crypt.h"
#include "hexbytes.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

uint32_t BE(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint32_t LE(const unsigned char* p)
{
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// Hex strings. The plaintext and ciphertext are one 8-byte block each, while the key may have
// another length, 26 bytes in the last vector.
struct Vector {
    const char* Key_;
    const char* Plain_;
    const char* Cipher_;
};

// The designer's published ECB vectors, plus the long-key one.
const Vector kVectors[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
    {"6162636465666768696A6B6C6D6E6F707172737475767778797A", "424C4F5746495348", "324ED0FEF413A203"},
};

TEST(Blowfish, PublishedVectorsEncipherAndDecipher)
{
    for (const Vector& v : kVectors) {
        const auto key = Hex(v.Key_), plain = Hex(v.Plain_), cipher = Hex(v.Cipher_);
        BLOWFISH_CTX ctx;
        Blowfish_Init(&ctx, key.data(), static_cast<int>(key.size()));
        // The published vectors take each half of the block as a big-endian number. Both calls
        // work in place on l and r, so the decipher step starts from the result of the encipher
        // step.
        uint32_t l = BE(plain.data()), r = BE(plain.data() + 4);
        Blowfish_Encrypt(&ctx, &l, &r);
        EXPECT_EQ(l, BE(cipher.data())) << v.Key_;
        EXPECT_EQ(r, BE(cipher.data() + 4)) << v.Key_;
        Blowfish_Decrypt(&ctx, &l, &r);
        EXPECT_EQ(l, BE(plain.data())) << v.Key_;
        EXPECT_EQ(r, BE(plain.data() + 4)) << v.Key_;
    }
}

// Every block count exercises both the interleaved and the single-block path.
TEST(Blowfish, DataBlocksReadBigEndianAndStoreLittleEndian)
{
    const auto key = Hex("5A3CE742906BD428");
    BLOWFISH_CTX ctx;
    Blowfish_Init(&ctx, key.data(), 8);
    Crypt::bf cipher;
    cipher.SetKey(key.data(), 8);
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int blocks = 1; blocks <= 11; ++blocks) {
        std::vector<unsigned char> plain(static_cast<size_t>(blocks) * 8);
        for (auto& b : plain)
            b = static_cast<unsigned char>(rng());
        std::vector<unsigned char> buf = plain;
        cipher.EncryptData(buf.data(), static_cast<int>(buf.size()));
        // Each block is enciphered alone with the plain block function and compared, so no block
        // may depend on its neighbours. The halves are read big-endian but stored little-endian: a
        // result of 0x01020304 lies in the buffer as 04 03 02 01.
        for (int b = 0; b < blocks; ++b) {
            uint32_t l = BE(&plain[size_t(b) * 8]), r = BE(&plain[size_t(b) * 8 + 4]);
            Blowfish_Encrypt(&ctx, &l, &r);
            EXPECT_EQ(LE(&buf[size_t(b) * 8]), l) << blocks << " blocks, block " << b;
            EXPECT_EQ(LE(&buf[size_t(b) * 8 + 4]), r) << blocks << " blocks, block " << b;
        }
        cipher.DecryptData(buf.data(), static_cast<int>(buf.size()));
        EXPECT_EQ(buf, plain) << blocks << " blocks";
    }
}

TEST(Blowfish, TrailingPartialBlockIsLeftAlone)
{
    const auto key = Hex("01");
    Crypt::bf cipher;
    cipher.SetKey(key.data(), 1);
    // Twelve bytes are one whole block and four left over. The first eight are enciphered and the
    // last four must still be 0xAB.
    std::vector<unsigned char> buf(12, 0xAB);
    cipher.EncryptData(buf.data(), 12);
    EXPECT_EQ(std::vector<unsigned char>(buf.begin() + 8, buf.end()), std::vector<unsigned char>(4, 0xAB));
    EXPECT_NE(buf[0], 0xAB);
}

// Takes the highest bit first with polynomial 0x1021, starts from 0 and applies no final change.
// It uses no table, so it does not share a table error with the code under test.
uint16_t ReferenceCrc(const unsigned char* p, int n)
{
    uint16_t crc = 0;
    for (int i = 0; i < n; ++i) {
        crc = static_cast<uint16_t>(crc ^ (p[i] << 8));
        // For the single byte 0x01 the register starts as 0x0100 and reaches 0x8000 after seven
        // shifts. The eighth shifts that bit out and leaves 0x1021, the value expected in the next
        // test. The cast drops the bits that int arithmetic carries above sixteen.
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

TEST(Crc16, CheckValueOfTheXmodemParameters)
{
    const std::string check = "123456789";
    EXPECT_EQ(Crypt::Crc16(reinterpret_cast<const unsigned char*>(check.data()), 9), 0x31C3);
    const unsigned char one = 0x01;
    EXPECT_EQ(Crypt::Crc16(&one, 1), 0x1021) << "second entry of the byte table";
    EXPECT_EQ(Crypt::Crc16(&one, 0), 0);
    // A negative length counts as empty: no byte is read and the start value 0 comes back.
    EXPECT_EQ(Crypt::Crc16(&one, -3), 0);
}

TEST(Crc16, MatchesBitwiseReferenceAtEveryLength)
{
    std::mt19937 rng(3);
    std::vector<unsigned char> bytes(300);
    for (auto& b : bytes)
        b = static_cast<unsigned char>(rng());
    // Zero is included, and 300 is the whole buffer. The assertion stops at the first wrong
    // length, which is the shortest one that fails.
    for (int n = 0; n <= 300; ++n)
        ASSERT_EQ(Crypt::Crc16(bytes.data(), n), ReferenceCrc(bytes.data(), n)) << n << " bytes";
}

// The envelope vectors below were made under this key, so changing a byte of it invalidates them.
const unsigned char kKey[] = {0x5A, 0x3C, 0xE7, 0x42, 0x90, 0x6B, 0xD4, 0x28};

// Returns a newly keyed cipher for each use, so sealing and opening share nothing but the key.
Crypt::bf Keyed()
{
    Crypt::bf cipher;
    cipher.SetKey(kKey, sizeof kKey);
    return cipher;
}

Bytes Seal(const Bytes& plain)
{
    Bytes out(static_cast<size_t>(Crypt::bf::GetEncryptLength(static_cast<int>(plain.size()))));
    // Starts at a value no envelope can have, so the check below fails if Encrypt does not set the
    // length.
    int len = -1;
    Keyed().Encrypt(plain.data(), static_cast<int>(plain.size()), out.data(), len);
    EXPECT_EQ(len, static_cast<int>(out.size()));
    return out;
}

// Made by an independent implementation under the key above.
const struct {
    const char* Plain_;
    const char* Sealed_;
} kEnvelopeVectors[] = {
    {"", "b7fcf5e4daf35d9e"},
    {"3132333435", "f4f54d5ddcf19931"},
    {"313233343536", "a28516a16e4037caf57297647512f5f9"},
    {"506f6e6461726961", "c830197f2a1ec9feaf7d2558f69d158c"},
    {"3133206279746573206c6f6e67", "a89c5df439754c5b77de961de3de337b"},
    {"7265736f757263657b0a6e616d653d67616d652c20666f726d61743d706e670a7d0a",
     "a73e738e3e2fcd83cfb8631469d693c306b77971c9441ddf34e55873ce8935bffdd6eb3dd1a4f4d9"},
};

TEST(Envelope, SealsToTheIndependentVectorsAndOpensBack)
{
    for (const auto& v : kEnvelopeVectors) {
        const Bytes plain = Hex(v.Plain_), sealed = Hex(v.Sealed_);
        EXPECT_EQ(Seal(plain), sealed) << v.Plain_;
        // Decrypt works in place and returns the plaintext length. The bytes behind that length
        // are what remains of the envelope, so only the front is compared.
        Bytes buf = sealed;
        ASSERT_EQ(Keyed().Decrypt(buf.data(), static_cast<int>(buf.size())), static_cast<int>(plain.size()))
            << v.Plain_;
        EXPECT_EQ(Bytes(buf.begin(), buf.begin() + static_cast<long>(plain.size())), plain);
    }
}

TEST(Envelope, SealsAllByteValuesToTheIndependentVector)
{
    // 256 bytes plus 3 make 259, rounded up to a sealed length of 264.
    Bytes plain(256);
    for (int i = 0; i < 256; ++i)
        plain[size_t(i)] = static_cast<unsigned char>(i);
    const Bytes sealed =
        Hex("35f3586c5acaf338bc5c66ad6d8525312295e884a00ef43d41856461001b1efc87a612dccdef7e764f0b7f4326ff49a9"
            "126a2e871043b125aaaa2e359d40d9ffdfe0f9f4ca1d19a4d4e424ead580a56a008f203e93d734df1a89a6456ebcce79"
            "365d51f17405d554301b75a1adbf52dd87bd87fac72403bd478fcbf9b96a1a64ed6d4986fcef4f9769c54d5f49789ec0"
            "6ecb42b791c0f67ff56008b797f30783d83b38bdffcb35c8a160f1cf2bb3b65f85c8c3d78e5af3655e4152310a51b91c"
            "9f7ff4a6d200f86b2f6739dd9bd811c017bfd53dced3dc38e8d9a358676843171906854a76a349a438f5ba4ced05c027"
            "4c79252f8e0e6714a4a63fad4516229e1871019025bd7406");
    EXPECT_EQ(Seal(plain), sealed);
}

TEST(Envelope, LengthIsPlaintextPlusThreeRoundedUpToEight)
{
    // The three extra bytes are two of CRC and one marker. Five bytes just fit, 5 + 3 = 8, and six
    // need a second block, 6 + 3 = 9. The last two pairs show the same step at 1024.
    const int cases[][2] = {{0, 8}, {5, 8}, {6, 16}, {13, 16}, {14, 24}, {1021, 1024}, {1022, 1032}};
    for (const auto& c : cases)
        EXPECT_EQ(Crypt::bf::GetEncryptLength(c[0]), c[1]) << c[0];
}

TEST(Envelope, PlaintextIsFollowedByBigEndianCrcZerosAndMarker)
{
    const Bytes plain = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    Bytes buf = Seal(plain);
    ASSERT_EQ(buf.size(), 16u);
    // DecryptData deciphers the blocks without checking or removing anything, which lays the whole
    // envelope open. Here 9 + 3 = 12 is filled up to 16 with four zeros, the CRC 0x31C3 is stored
    // high byte first, and the marker is 9 mod 8 = 1.
    Keyed().DecryptData(buf.data(), 16);
    const Bytes expected = {'1', '2', '3', '4', '5', '6', '7', '8', '9', 0x31, 0xC3, 0, 0, 0, 0, 1};
    EXPECT_EQ(buf, expected);

    Bytes five = Seal({1, 2, 3, 4, 5});
    Keyed().DecryptData(five.data(), 8);
    EXPECT_EQ(five[7], 5) << "five bytes fill the block: marker right after the CRC";
}

// A block whose deciphered bytes are chosen, so the marker can be anything.
Bytes SealedBlock(const Bytes& plainBlock)
{
    // Uses the bare block cipher, which adds no CRC and no marker of its own.
    Bytes buf = plainBlock;
    Keyed().EncryptData(buf.data(), static_cast<int>(buf.size()));
    return buf;
}

TEST(Envelope, DecryptRefusesWhatIsNotAnEnvelope)
{
    Bytes good = Seal({'a', 'b', 'c', 'd', 'e', 'f', 'g'});
    // Flipping an enciphered bit would garble the whole block. Deciphering, changing one bit of
    // the letter 'c' and enciphering again leaves the marker valid, so the checksum alone is
    // wrong.
    Bytes badCrc = good;
    {
        Keyed().DecryptData(badCrc.data(), 16);
        badCrc[2] ^= 1;
        Keyed().EncryptData(badCrc.data(), 16);
    }
    const Bytes other = {1, 2, 3};
    const Bytes key(kKey, kKey + sizeof kKey);
    const struct {
        const char* What_;
        Bytes In_;
        Bytes Key_;
    } cases[] = {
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
    Bytes twelve(12, 0x55);
    Keyed().Decrypt(twelve.data(), 12);
    EXPECT_EQ(twelve, Bytes(12, 0x55)) << "refused before deciphering";
    // Zero length is accepted as nothing to do and returns 0. A negative length is refused even
    // though -8 is a multiple of eight.
    EXPECT_EQ(Keyed().Decrypt(twelve.data(), 0), 0);
    EXPECT_EQ(Keyed().Decrypt(twelve.data(), -8), -1);
}

// Lengths around the lanes of the decipher pass and the 16-byte steps of its
// checksum: every envelope opens, and a changed plaintext byte anywhere is caught.
TEST(Envelope, OpensAndChecksEveryByteAtLengthsAcrossTheLanes)
{
    std::vector<int> lengths;
    // Up to 120 bytes each length is tried, giving envelopes of 1 to 16 blocks with each possible
    // amount of padding.
    for (int n = 0; n <= 120; ++n)
        lengths.push_back(n);
    // With the three extra bytes these fill their blocks exactly: 1024, 4096 and 16392.
    for (int n : {1021, 4093, 16389})
        lengths.push_back(n);
    uint32_t seed = 7;
    for (int n : lengths) {
        Bytes plain(static_cast<size_t>(n));
        // The seed wraps modulo 2^32 as unsigned arithmetic does. The top byte is used because the
        // low bits of such a generator repeat after a short period.
        for (auto& b : plain)
            b = static_cast<unsigned char>((seed = seed * 1103515245u + 12345u) >> 24);
        const Bytes sealed = Seal(plain);
        Bytes buf = sealed;
        ASSERT_EQ(Keyed().Decrypt(buf.data(), static_cast<int>(buf.size())), n) << "length " << n;
        ASSERT_EQ(Bytes(buf.begin(), buf.begin() + n), plain) << "length " << n;
        // Short plaintexts have each byte changed in turn. Long ones are sampled to keep the run
        // short: 1021 / 37 gives a step of 27, and 16389 / 37 a step of 442.
        const int step = n > 200 ? n / 37 : 1;
        for (int at = 0; at < n; at += step) {
            Bytes damaged = sealed;
            // The change is made on the deciphered bytes, so padding and marker stay valid and the
            // checksum has to catch it.
            Keyed().DecryptData(damaged.data(), static_cast<int>(damaged.size()));
            damaged[size_t(at)] ^= 0x20;
            Keyed().EncryptData(damaged.data(), static_cast<int>(damaged.size()));
            ASSERT_EQ(Keyed().Decrypt(damaged.data(), static_cast<int>(damaged.size())), -1)
                << "length " << n << ", byte " << at << " changed";
        }
    }
}

TEST(Envelope, EmptyPlaintextIsOneBlockOfZeros)
{
    // With no data the CRC is 0, the marker is 0 and the rest is padding, so the deciphered block
    // holds nothing but zeros.
    Bytes buf = Seal({});
    Keyed().DecryptData(buf.data(), 8);
    EXPECT_EQ(buf, Bytes(8, 0));
}

} // namespace
