// Decoded pictures: formats, pixel rows from the top, failures, the read hook.
#include <gtest/gtest.h>

#include "picture_fixtures.h"

#include "eng/fileutils.h"
#include "eng/image.h"

#include <sys/resource.h>

namespace {

using eng::Color4B;
using eng::Image;
using eng::PixelFormat;
using fixtures::TempDir;

// Top row red, the rest blue, with alpha 128 in the top-left pixel when asked.
Color4B marked(int x, int y, bool translucent)
{
    // Tested before the row colour, since this pixel belongs to the red row too.
    if (x == 0 && y == 0 && translucent)
        return {255, 0, 0, 128};
    return y == 0 ? fixtures::kRed : fixtures::kBlue;
}

// Reads through FileUtils, so an installed hook would change the bytes; the tests call it while
// none is set.
std::vector<unsigned char> bytesOf(const std::string& path)
{
    std::vector<unsigned char> out;
    EXPECT_TRUE(eng::FileUtils::instance().readBytes(path, out));
    return out;
}

// One picture to write and what its decoding must give. `bits` also decides the expected alpha: 32
// means an alpha channel, 24 none.
struct Case {
    const char* name;
    bool translucent;
    bool jpeg;
    PixelFormat format;
    int bits;
};

TEST(Image, DecodesIntoTheNaturalFormatWithRowsFromTheTop)
{
    const Case cases[] = {
        {"alpha.png", true, false, PixelFormat::RGBA8888, 32},
        {"opaque.png", false, false, PixelFormat::RGBA8888, 32}, // an RGBA PNG keeps its alpha channel
        {"photo.jpg", false, true, PixelFormat::RGB888, 24},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / c.name;
        if (c.jpeg) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 24, SDL_PIXELFORMAT_RGB24);
            SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 255));
            const SDL_Rect top{0, 0, 16, 4};
            // Half the height is red here, not one row as in the PNG: JPEG is lossy and would
            // smear a single row into the blue. Rows 0 and 7, which are sampled below, lie well
            // away from the border.
            SDL_FillRect(s, &top, SDL_MapRGB(s->format, 255, 0, 0));
            ASSERT_EQ(IMG_SaveJPG(s, path.c_str(), 95), 0);
            SDL_FreeSurface(s);
        } else {
            ASSERT_TRUE(fixtures::writePng(path, 16, 8, [&](int x, int y) { return marked(x, y, c.translucent); }));
        }
        const auto bytes = bytesOf(path);
        Image image;
        ASSERT_TRUE(image.initWithImageData(bytes.data(), bytes.size()));
        EXPECT_EQ(image.width(), 16);
        EXPECT_EQ(image.height(), 8);
        EXPECT_EQ(image.format(), c.format);
        EXPECT_EQ(image.bitsPerPixel(), c.bits);
        EXPECT_EQ(image.hasAlpha(), c.bits == 32);
        const int bpp = c.bits / 8;
        // Rows are packed without padding: 16 x 8 x 4 = 512 bytes for RGBA, 384 for RGB.
        ASSERT_EQ(image.dataLength(), size_t(16 * 8 * bpp));
        const unsigned char* top = image.data() + 3 * bpp;               // (3, 0)
        const unsigned char* bottom = image.data() + (7 * 16 + 3) * bpp; // (3, 7)
        // Bounds instead of exact values, because JPEG shifts colours a little. Byte 0 is red and
        // byte 2 blue in both formats.
        EXPECT_GT(top[0], 200);
        EXPECT_LT(top[2], 50);
        EXPECT_LT(bottom[0], 50);
        EXPECT_GT(bottom[2], 200);
        if (c.translucent) {
            EXPECT_EQ(image.data()[3], 128);
        }
    }
}

TEST(Image, RefusesWhatIsNotAPicture)
{
    TempDir dir;
    ASSERT_TRUE(fixtures::writePng(dir / "good.png", 8, 8, [](int, int) { return fixtures::kRed; }));
    auto truncated = bytesOf(dir / "good.png");
    // The header is still whole, so the failure has to come from the missing pixel data.
    truncated.resize(truncated.size() / 2);
    std::vector<unsigned char> text{'h', 'e', 'l', 'l', 'o'};
    std::vector<unsigned char> badHeader = bytesOf(dir / "good.png");
    // Spoils the 'P' in the PNG signature, so the data is no longer recognised as that format.
    badHeader[1] = 'X';

    for (const std::vector<unsigned char>* bytes : {&truncated, &text, &badHeader}) {
        Image image;
        EXPECT_FALSE(image.initWithImageData(bytes->data(), bytes->size()));
        EXPECT_TRUE(image.empty());
    }
    Image image;
    EXPECT_FALSE(image.initWithImageData(nullptr, 10));
    EXPECT_FALSE(image.initWithImageData(text.data(), 0));
    EXPECT_FALSE(image.initWithImageFile(dir / "missing.png"));
}

// Overwrites `bytes` bytes in place, most significant first, and never grows the vector, so the
// range must already exist. 20000 in four bytes becomes 00 00 4E 20.
void putBigEndian(std::vector<unsigned char>& b, size_t at, unsigned v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b[at + size_t(i)] = static_cast<unsigned char>(v >> (8 * (bytes - 1 - i)));
}

// The CRC-32 that PNG chunks carry, worked out bit by bit: it starts with all ones and returns the
// complement.
unsigned crc32(const unsigned char* p, size_t n)
{
    unsigned crc = 0xFFFFFFFF;
    while (n--) {
        crc ^= *p++;
        // 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k)
            crc = crc >> 1 ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

// The PNG with its header claiming `w` x `h`, its checksum made to match.
std::vector<unsigned char> pngClaiming(std::vector<unsigned char> png, unsigned w, unsigned h)
{
    // The header chunk follows the 8-byte signature: length at 8, type at 12, width at 16, height
    // at 20. Its checksum covers type and data, 4 + 13 = 17 bytes from 12, and so is stored at 29.
    putBigEndian(png, 16, w, 4);
    putBigEndian(png, 20, h, 4);
    putBigEndian(png, 29, crc32(png.data() + 12, 17), 4);
    return png;
}

// The JPEG with its start-of-frame marker claiming `w` x `h`.
std::vector<unsigned char> jpegClaiming(std::vector<unsigned char> jpeg, unsigned w, unsigned h)
{
    // Starts after the two-byte start marker. The bound keeps the last byte written, i + 8, inside
    // the data.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            // Marker, length and precision take five bytes, and JPEG stores the height before the
            // width.
            putBigEndian(jpeg, i + 5, h, 2);
            putBigEndian(jpeg, i + 7, w, 2);
            return jpeg;
        }
    ADD_FAILURE() << "no start-of-frame marker";
    return jpeg;
}

// A high-water mark for the whole process: it never falls, so only its growth between two calls
// says anything. Linux counts it in kilobytes.
long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(Image, PicturesOverTheSizeLimitAreRefusedBeforeDecoding)
{
    TempDir dir;
    ASSERT_TRUE(fixtures::writePng(dir / "edge.png", Image::kMaxSide, 2, [](int, int) { return fixtures::kRed; }));
    const auto png = bytesOf(dir / "edge.png");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_EQ(IMG_SaveJPG(s, (dir / "small.jpg").c_str(), 90), 0);
    SDL_FreeSurface(s);
    const auto jpeg = bytesOf(dir / "small.jpg");
    {
        Image edge;
        ASSERT_TRUE(edge.initWithImageData(png.data(), png.size())) << "the limit itself is allowed";
        EXPECT_EQ(edge.width(), Image::kMaxSide);
        Image same;
        // Claims the size the picture already has. If the offsets or the checksum were wrong this
        // would fail, and the refusals below would prove nothing about the limit.
        const auto claim = pngClaiming(png, Image::kMaxSide, 2);
        ASSERT_TRUE(same.initWithImageData(claim.data(), claim.size())) << "the patched header is well formed";
    }
    // Taken after the largest allowed picture was decoded, so that memory is already in the peak.
    const long before = peakKilobytes();
    // Each side goes over by one on its own, then both by far. 20000 x 20000 in RGBA would need
    // 1.6 GB, which the peak check would show, and the product of the largest sides does not fit
    // in 32 bits.
    const std::vector<unsigned char> cases[] = {
        pngClaiming(png, Image::kMaxSide + 1, 2), pngClaiming(png, 2, Image::kMaxSide + 1),
        pngClaiming(png, 20000, 20000),           pngClaiming(png, 0x7FFFFFFF, 0x7FFFFFFF),
        jpegClaiming(jpeg, 30000, 30000),         jpegClaiming(jpeg, 16, Image::kMaxSide + 1),
    };
    for (const auto& bytes : cases) {
        Image image;
        EXPECT_FALSE(image.initWithImageData(bytes.data(), bytes.size()));
        EXPECT_TRUE(image.empty());
    }
    EXPECT_LT(peakKilobytes() - before, 32 * 1024) << "the peak grew by more than 32 MB";
}

TEST(Image, ReadsFilesThroughTheReadHook)
{
    TempDir dir;
    ASSERT_TRUE(fixtures::writePng(dir / "plain.png", 4, 4, [](int, int) { return fixtures::kGreen; }));
    auto bytes = bytesOf(dir / "plain.png");
    // XOR with the same value twice gives the byte back, so the hook below can undo this exactly.
    for (auto& b : bytes)
        b ^= 0x5A;
    fixtures::writeText(dir / "sealed.png", std::string(bytes.begin(), bytes.end()));

    Image image;
    // No hook is set yet, so the altered bytes reach the decoder and are refused; the same object
    // must then accept a good picture.
    EXPECT_FALSE(image.initWithImageFile(dir / "sealed.png"));
    eng::FileUtils::instance().setReadHook([](const std::string&, std::vector<unsigned char>& data) {
        for (auto& b : data)
            b ^= 0x5A;
        return true;
    });
    EXPECT_TRUE(image.initWithImageFile(dir / "sealed.png"));
    // These tests have no fixture to clean up after them, and a hook left in place would spoil the
    // reads of later ones.
    eng::FileUtils::instance().setReadHook(nullptr);
    EXPECT_EQ(image.width(), 4);
}

TEST(Image, KeepsRawDataAsGiven)
{
    const unsigned char rgb[] = {1, 2, 3, 4, 5, 6};
    Image image;
    // No length is passed: format and size imply it, here 2 x 1 x 3 = 6 bytes, and the array must
    // hold that many.
    ASSERT_TRUE(image.initWithRawData(rgb, PixelFormat::RGB888, 2, 1));
    EXPECT_EQ(image.bitsPerPixel(), 24);
    EXPECT_FALSE(image.hasAlpha());
    EXPECT_EQ(std::vector<unsigned char>(image.data(), image.data() + 6), std::vector<unsigned char>(rgb, rgb + 6));
    // A side of zero is refused even though the pointer is good.
    EXPECT_FALSE(image.initWithRawData(rgb, PixelFormat::RGB888, 0, 1));
}

} // namespace
