// Blowfish against its published test vectors, the block byte layout of our
// files, and the CRC-16 against a bit-by-bit reference.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "crypt.h"

namespace {

std::vector<unsigned char> Hex(const std::string& hex)
{
    std::vector<unsigned char> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<unsigned char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

uint32_t BE(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t LE(const unsigned char* p) { return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]; }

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
    std::mt19937 rng(7);
    for (int blocks = 1; blocks <= 11; ++blocks) {
        std::vector<unsigned char> plain(static_cast<size_t>(blocks) * 8);
        for (auto& b : plain)
            b = static_cast<unsigned char>(rng());
        std::vector<unsigned char> buf = plain;
        cipher.EncryptData(buf.data(), static_cast<int>(buf.size()));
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
    std::vector<unsigned char> buf(12, 0xAB);
    cipher.EncryptData(buf.data(), 12);
    EXPECT_EQ(std::vector<unsigned char>(buf.begin() + 8, buf.end()), std::vector<unsigned char>(4, 0xAB));
    EXPECT_NE(buf[0], 0xAB);
}

uint16_t ReferenceCrc(const unsigned char* p, int n)
{
    uint16_t crc = 0;
    for (int i = 0; i < n; ++i) {
        crc = static_cast<uint16_t>(crc ^ (p[i] << 8));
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
    EXPECT_EQ(Crypt::Crc16(&one, -3), 0);
}

TEST(Crc16, MatchesBitwiseReferenceAtEveryLength)
{
    std::mt19937 rng(3);
    std::vector<unsigned char> bytes(300);
    for (auto& b : bytes)
        b = static_cast<unsigned char>(rng());
    for (int n = 0; n <= 300; ++n)
        ASSERT_EQ(Crypt::Crc16(bytes.data(), n), ReferenceCrc(bytes.data(), n)) << n << " bytes";
}

} // namespace
