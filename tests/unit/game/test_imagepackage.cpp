// Image pages: row packing of pictures from a package, error numbers, a
// second page when the first is full, and sprites cut from a page's texture.
#include <gtest/gtest.h>

#include "filepackage.h"
#include "image.h"
#include "imagepackage.h"
#include "memorystream.h"
#include "picture_fixtures.h"

#include "eng/output.h"
#include "eng/renderer.h"
#include "eng/scenerunner.h"
#include "eng/sprite.h"
#include "eng/texture.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Packages are assembled byte by byte in memory, loaded through a MemoryStream, and their entries
// packed into pages by name. Some tests go through CImagePackages, which opens further pages by
// itself, while others drive a single CImagePackage with raw pictures to watch its placing rules
// closely. Places are checked as rectangles in the page, and sprites through the page texture they
// share. The last test also draws, so it needs the scene runner reset and an offscreen output.
void PutLE(Bytes& b, uint32_t v)
{
    // Lowest byte first whatever the host's byte order: 300 is 0x12C and is stored as 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

class CImagePackageTest : public ::testing::Test {
protected:
    void TearDown() override { eng::AutoreleasePool::instance().drain(); }

    // A PNG of w x h in one colour, with an alpha channel.
    Bytes Png(int w, int h, eng::Color4B color)
    {
        // One file name serves every call, which works because the bytes are read back into memory
        // before the next call overwrites it.
        const std::string path = dir / "p.png";
        fixtures::writePng(path, w, h, [&](int, int) { return color; });
        std::ifstream in(path, std::ios::binary);
        return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Builds and loads a package of the named entries.
    void LoadPackage(const std::vector<std::pair<std::string, Bytes>>& entries)
    {
        Bytes b;
        PutLE(b, CFilePackage::kVersion);
        PutLE(b, CFilePackage::kMagic);
        PutLE(b, static_cast<uint32_t>(entries.size()));
        // Entry data starts after the header and the whole table. The header is three 4-byte
        // numbers, 12 bytes, and a table row is 4 for the offset, 4 for the size and 32 for the
        // name, 40 bytes. With two entries the first picture therefore begins at 12 + 80 = 92.
        uint32_t offset = static_cast<uint32_t>(12 + 40 * entries.size());
        for (const auto& e : entries) {
            PutLE(b, offset);
            PutLE(b, static_cast<uint32_t>(e.second.size()));
            char name[32] = {};
            // The copy has no bound of its own, so names must fit in 32 bytes; the zero fill pads
            // shorter ones.
            std::memcpy(name, e.first.data(), e.first.size());
            b.insert(b.end(), name, name + 32);
            offset += static_cast<uint32_t>(e.second.size());
        }
        // The data must follow in the same order as the table, since the offsets were summed up in
        // that order.
        for (const auto& e : entries)
            b.insert(b.end(), e.second.begin(), e.second.end());
        MemoryStream s;
        s.Write(b.data(), static_cast<int>(b.size()));
        // Writing leaves the position at the end, so the stream is rewound for the load to start
        // at the version number.
        s.Beg();
        // An ASSERT returns only from this helper; the calling test carries on with whatever the
        // package then holds.
        ASSERT_TRUE(package.Load(s));
    }

    fixtures::TempDir dir;
    CFilePackage package;
};

TEST_F(CImagePackageTest, SixteenIconsFillOnePageAndTheSeventeenthOpensASecond)
{
    std::vector<std::pair<std::string, Bytes>> entries;
    const Bytes icon = Png(128, 128, fixtures::kGreen);
    for (int i = 0; i < 17; ++i)
        entries.emplace_back("icon" + std::to_string(i), icon);
    LoadPackage(entries);
    CImagePackages pages(512, 512, true);
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(pages.Add(&package, "icon" + std::to_string(i))) << i;
    ASSERT_EQ(pages.GetPageCount(), 1);
    // A 512 page takes four 128 pictures across and four down, filled row by row. Icon 5 has 5 % 4
    // = 1 and 5 / 4 = 1, so it lies at (128, 128).
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(pages.GetPage(0)->GetPlace("icon" + std::to_string(i)),
                  eng::Rect(float(i % 4 * 128), float(i / 4 * 128), 128, 128))
            << i;
    ASSERT_TRUE(pages.Add(&package, "icon16"));
    ASSERT_EQ(pages.GetPageCount(), 2);
    EXPECT_EQ(pages.GetPage(1)->GetPlace("icon16"), eng::Rect(0, 0, 128, 128));
    // The first page keeps the error of the refusal that made the set open the second one.
    EXPECT_EQ(pages.GetPage(0)->GetErrorNo(), ImagePackageInterface::PAGE_FULL);
    EXPECT_TRUE(pages.IsExist("icon16"));
    eng::Sprite* sprite = pages.CreateSprite("icon5");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTextureRect(), eng::Rect(128, 128, 128, 128));
    // The sprite uses the texture of the whole page and picks its icon by the rectangle alone.
    EXPECT_EQ(sprite->getTexture()->pixelsWide(), 512);
}

TEST_F(CImagePackageTest, RefusedPicturesOpenNoPage)
{
    // Each entry fails or passes for its own reason: 600 is wider than the 512 page, twenty bytes
    // of value 7 are no picture, and the last is a valid small one.
    LoadPackage({{"wide", Png(600, 8, fixtures::kRed)}, {"bad", Bytes(20, 7)}, {"ok", Png(8, 8, fixtures::kRed)}});
    CImagePackages pages(512, 512, true);
    EXPECT_FALSE(pages.Add(&package, "wide"));
    EXPECT_FALSE(pages.Add(&package, "bad"));
    // Read straight after the bad entry, before later calls can replace the error number.
    EXPECT_EQ(pages.GetPage(0)->GetErrorNo(), ImagePackageInterface::LOAD_FAILED);
    EXPECT_FALSE(pages.Add(&package, "missing"));
    EXPECT_EQ(pages.GetPageCount(), 1);
    EXPECT_TRUE(pages.Add(&package, "ok"));
    // Adding a name that is already packed succeeds without taking new room, so its place stays at
    // the page's corner.
    EXPECT_TRUE(pages.Add(&package, "ok")) << "packed once";
    EXPECT_EQ(pages.GetPage(0)->GetPlace("ok"), eng::Rect(0, 0, 8, 8));
    EXPECT_EQ(pages.CreateSprite("wide"), nullptr);
}

TEST_F(CImagePackageTest, PageTakesOnlyPicturesOfItsDepth)
{
    CImage rgb, rgba;
    // Sized for the larger format, 4 x 4 x 4 = 64 bytes; the RGB picture needs only 48 of them.
    const unsigned char pixels[4 * 4 * 4] = {};
    ASSERT_TRUE(rgb.initWithRawData(pixels, eng::PixelFormat::RGB888, 4, 4));
    ASSERT_TRUE(rgba.initWithRawData(pixels, eng::PixelFormat::RGBA8888, 4, 4));
    CImagePackage alpha(10, 10, true), opaque(16, 16, false);
    EXPECT_FALSE(alpha.AddImage("rgb", &rgb));
    // A picture of the wrong depth is refused without an error number, so callers must look at the
    // return value and not only at GetErrorNo.
    EXPECT_EQ(alpha.GetErrorNo(), ImagePackageInterface::NONE);
    EXPECT_FALSE(alpha.AddImage("none", nullptr));
    EXPECT_TRUE(alpha.AddImage("rgba", &rgba));
    EXPECT_FALSE(opaque.AddImage("rgba", &rgba));
    EXPECT_TRUE(opaque.AddImage("rgb", &rgb));
    // 10 rounds up to 16: four 4-wide pictures fit in the first row.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(alpha.AddImage("more" + std::to_string(i), &rgba));
    // The first picture lies at x = 0 and the three added in the loop at 4, 8 and 12, which ends
    // exactly at 16. With a width of 10 the third would already have left the row.
    EXPECT_EQ(alpha.GetPlace("more2"), eng::Rect(12, 0, 4, 4));
}

TEST_F(CImagePackageTest, RowsAreAsTallAsTheirTallestPicture)
{
    CImage tall, small;
    // One buffer of 8 x 12 x 4 = 384 bytes serves both pictures; the small one uses its first 128.
    const std::vector<unsigned char> pixels(8 * 12 * 4, 0);
    ASSERT_TRUE(tall.initWithRawData(pixels.data(), eng::PixelFormat::RGBA8888, 8, 12));
    ASSERT_TRUE(small.initWithRawData(pixels.data(), eng::PixelFormat::RGBA8888, 8, 4));
    CImagePackage page(16, 24, true);
    EXPECT_TRUE(page.AddImage("a", &small));
    EXPECT_TRUE(page.AddImage("b", &tall));
    EXPECT_TRUE(page.AddImage("c", &small));
    // a and b fill the 16-wide row with 8 each. The row is 12 tall because of b, so c starts at y
    // = 12 although a, right above it, is only 4 tall.
    EXPECT_EQ(page.GetPlace("c"), eng::Rect(0, 12, 8, 4));
    EXPECT_TRUE(page.AddImage("d", &tall)) << "12 + 12 fits 24";
    // c and d have filled the second row, and a third would start at y = 24, the page's bottom
    // edge.
    EXPECT_FALSE(page.AddImage("e", &small));
    EXPECT_EQ(page.GetErrorNo(), ImagePackageInterface::PAGE_FULL);
}

TEST_F(CImagePackageTest, SpritesShowTheirPicturesAfterARestore)
{
    eng::SceneRunner::instance().reset();
    LoadPackage({{"red", Png(8, 8, fixtures::kRed)}, {"blue", Png(8, 8, fixtures::kBlue)}});
    CImagePackages pages(16, 16, true);
    ASSERT_TRUE(pages.Add(&package, "red"));
    ASSERT_TRUE(pages.Add(&package, "blue"));
    auto out = eng::Output::createOffscreen(32, 32);
    eng::Node* root = eng::Node::create();
    eng::Sprite* red = pages.CreateSprite("red");
    eng::Sprite* blue = pages.CreateSprite("blue");
    ASSERT_TRUE(red && blue);
    red->setPosition(8, 8);
    blue->setPosition(24, 24);
    root->addChild(red);
    root->addChild(blue);
    const auto draw = [&] {
        out->renderer().beginFrame();
        root->visit(out->renderer(), eng::AffineTransform::identity());
        out->renderer().endFrame();
    };
    draw();
    out->recreate();
    CGData::Instance()->GraphicsRestored();
    draw();
    EXPECT_TRUE(fixtures::sameColor(out->pixelAt(8, 31 - 8), fixtures::kRed));
    EXPECT_TRUE(fixtures::sameColor(out->pixelAt(24, 31 - 24), fixtures::kBlue));
}

} // namespace
