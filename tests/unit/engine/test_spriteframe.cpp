// Sprite sheets and the sprite-frame cache: what a sheet records, which sheets
// are refused whole, and removing frames by sheet, by name and when unused.
#include <gtest/gtest.h>

#include "picture_fixtures.h"

#include "eng/ref.h"
#include "eng/spriteframe.h"
#include "eng/spriteframecache.h"
#include "eng/spritesheet.h"
#include "eng/texture.h"
#include "eng/vector.h"

#include <string>

namespace {

using namespace eng;

// Sheet descriptions are parsed from text, then loaded through the frame cache. The parser tests
// check the recorded fields and that a refused sheet leaves the output object alone. The cache
// tests write this same two-frame sheet to a temporary folder and cut its frames from a 32 x 16
// texture, the size the sheet declares. Since the cache is one shared instance, their fixture
// empties it after each test.
const char* const kTwoFrames = R"(<?xml version="1.0" encoding="UTF-8"?>
<spritesheet version="1" image="two.png" width="32" height="16" packer="ours">
  <frame name="left.png" x="0" y="0" width="10" height="12" offset-x="1.5" offset-y="-2"
         original-width="14" original-height="16"/>
  <frame name="right.png" x="16" y="2" width="12" height="8" rotated="1"
         original-width="12" original-height="8"/>
</spritesheet>)";

// The check is an EXPECT because gtest's ASSERT macros need a function returning void. After a
// failed parse the caller still gets a sheet, so tests must check the frame count before indexing.
SpriteSheet parsed(const std::string& text)
{
    SpriteSheet sheet;
    EXPECT_TRUE(SpriteSheet::parse(text.data(), text.size(), sheet)) << text;
    return sheet;
}

TEST(SpriteSheet, RecordsEveryFrame)
{
    const SpriteSheet sheet = parsed(kTwoFrames);
    EXPECT_EQ(sheet.image, "two.png");
    EXPECT_EQ(sheet.width, 32);
    EXPECT_EQ(sheet.height, 16);
    ASSERT_EQ(sheet.frames.size(), 2u);
    const SheetFrame& left = sheet.frames[0];
    EXPECT_EQ(left.name, "left.png");
    EXPECT_EQ(left.rect, Rect(0, 0, 10, 12));
    EXPECT_FALSE(left.rotated);
    EXPECT_EQ(left.offset, Vec2(1.5f, -2));
    EXPECT_EQ(left.originalSize, Size(14, 16));
    // This frame names no offsets and the left one no rotation; both are optional and read as zero
    // and false.
    const SheetFrame& right = sheet.frames[1];
    EXPECT_TRUE(right.rotated);
    EXPECT_EQ(right.offset, Vec2(0, 0));
    EXPECT_EQ(right.rect, Rect(16, 2, 12, 8)); // stored 8 columns x 12 rows: fits in 16 rows
}

TEST(SpriteSheet, RefusesAFaultySheetWhole)
{
    const std::string good = R"(x="0" y="0" width="4" height="4" original-width="4" original-height="4")";
    // Puts a valid frame before the one under test, so a refusal shows that a single bad frame
    // condemns the sheet, even after a good one has been read. The sheet is 8 x 8 unless a case
    // gives its own size.
    const auto sheet = [](const std::string& attrs, const std::string& size = R"(width="8" height="8")") {
        return "<spritesheet " + size +
               R"(><frame name="ok.png" x="0" y="0" width="2" height="2" )"
               R"(original-width="2" original-height="2"/><frame name="f.png" )" +
               attrs + "/></spritesheet>";
    };
    // Without this, a mistake in the template itself would make every case below pass for the
    // wrong reason.
    parsed(sheet(good)); // the baseline is valid
    // Each case departs from the baseline in one respect. Past the right: x 6 + width 4 = 10 > 8.
    // The rotated 3 x 6 frame is stored 6 columns wide, so 4 + 6 = 10 > 8, while upright 4 + 3 = 7
    // would fit. The nan cases matter because every ordered comparison with NaN is false, so a
    // plain "too small or too large" test would let them through.
    const std::string cases[] = {
        sheet(R"(x="0" y="0" width="4" height="4" original-width="4")"), // missing attribute
        sheet(R"(x="zero" y="0" width="4" height="4" original-width="4" original-height="4")"),
        sheet(R"(x="0" y="0" width="4px" height="4" original-width="4" original-height="4")"),
        sheet(R"(x="6" y="0" width="4" height="4" original-width="4" original-height="4")"), // past the right
        sheet(R"(x="4" y="0" width="3" height="6" rotated="1" original-width="3" original-height="6")"), // fits only
                                                                                                         // upright
        sheet(R"(x="-1" y="0" width="4" height="4" original-width="4" original-height="4")"),
        sheet(R"(x="nan" y="0" width="4" height="4" original-width="4" original-height="4")"),
        sheet(R"(x="0" y="0" width="4" height="-nan" original-width="4" original-height="4")"),
        sheet(R"(x="0" y="0" width="4" height="4" offset-x="inf" original-width="4" original-height="4")"),
        sheet(R"(x="0" y="0" width="4" height="4" original-width="-infinity" original-height="4")"),
        sheet(R"(x="0" y="0" width="4" height="4" original-width="4" original-height="1e30")"),
        sheet(good, R"(width="1e30" height="8")"),                     // would overflow the int size
        sheet(good, R"(width="8" height="3000000000")"),               // past the int range
        sheet(good, R"(width="8")"),                                   // no sheet height
        sheet(good, R"(width="8" height="3")"),                        // frame below the sheet
        "<spritesheet width=\"8\" height=\"8\"><frame name=\"a.png\"", // not XML
        "<plist><dict/></plist>",                                      // not our format
        "",
    };
    for (const std::string& text : cases) {
        SpriteSheet out;
        // A marker set beforehand shows that a failed parse writes nothing to its output, not even
        // the image name.
        out.image = "untouched";
        EXPECT_FALSE(SpriteSheet::parse(text.data(), text.size(), out)) << text;
        EXPECT_EQ(out.image, "untouched");
    }
}

// Supplies the sheet file and a texture of matching size. The texture is kept alive by the
// fixture's own reference, because tests drain the autorelease pool halfway through.
class SpriteFrameCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<Color4B> pixels(32 * 16, fixtures::kWhite);
        texture_ = Texture::createWithData(pixels.data(), PixelFormat::RGBA8888, 32, 16, Size(32, 16));
        texture_->retain();
        fixtures::writeText(dir_ / "two.plist", kTwoFrames);
    }
    void TearDown() override
    {
        // Order matters: the cache lets go of its frames, the drain drops references still pending
        // in the pool, and only then is the fixture's own reference to the texture given up.
        cache().removeAllSpriteFrames();
        AutoreleasePool::instance().drain();
        texture_->release();
    }
    static SpriteFrameCache& cache() { return SpriteFrameCache::instance(); }

    Texture* texture_ = nullptr;
    fixtures::TempDir dir_;
};

TEST_F(SpriteFrameCacheTest, FramesOfASheetAreCutFromTheGivenTexture)
{
    ASSERT_TRUE(cache().addSpriteFramesWithFile(dir_ / "two.plist", texture_));
    SpriteFrame* right = cache().getSpriteFrameByName("right.png");
    ASSERT_TRUE(right);
    EXPECT_EQ(right->getTexture(), texture_);
    EXPECT_TRUE(right->isRotated());
    EXPECT_EQ(right->getRect(), Rect(16, 2, 12, 8));
    EXPECT_EQ(right->getOriginalSize(), Size(12, 8));
    EXPECT_EQ(right->getName(), "right.png");
    EXPECT_EQ(cache().getSpriteFrameByName("left.png")->getOffset(), Vec2(1.5f, -2));
    // Names are matched whole, extension included.
    EXPECT_EQ(cache().getSpriteFrameByName("left"), nullptr);
}

TEST_F(SpriteFrameCacheTest, BadSheetsAddNoFrames)
{
    // fine.png is valid and comes first, yet it must not reach the cache, because the height
    // "four" spoils the sheet.
    fixtures::writeText(dir_ / "bad.plist", R"(<spritesheet width="32" height="16">
  <frame name="fine.png" x="0" y="0" width="4" height="4" original-width="4" original-height="4"/>
  <frame name="broken.png" x="0" y="0" width="4" height="four" original-width="4" original-height="4"/>
</spritesheet>)");
    const std::vector<Color4B> pixels(8 * 8, fixtures::kWhite);
    // The sheet declares 32 x 16, so its frames cannot be cut from an 8 x 8 texture.
    Texture* small = Texture::createWithData(pixels.data(), PixelFormat::RGBA8888, 8, 8, Size(8, 8));
    EXPECT_FALSE(cache().addSpriteFramesWithFile(dir_ / "bad.plist", texture_));
    EXPECT_FALSE(cache().addSpriteFramesWithFile(dir_ / "missing.plist", texture_));
    EXPECT_FALSE(cache().addSpriteFramesWithFile(dir_ / "two.plist", small)); // sheet larger than texture
    EXPECT_FALSE(cache().addSpriteFramesWithFile(dir_ / "two.plist", dir_ / "missing.png"));
    EXPECT_EQ(cache().getSpriteFrameByName("fine.png"), nullptr);
    EXPECT_EQ(cache().getSpriteFrameByName("left.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, RemovingASheetKeepsFramesAddedSinceUnderItsNames)
{
    ASSERT_TRUE(cache().addSpriteFramesWithFile(dir_ / "two.plist", texture_));
    SpriteFrame* replacement = SpriteFrame::create(texture_, Rect(0, 0, 2, 2));
    // Adding under an existing name replaces the sheet's frame. From then on the name no longer
    // counts as the sheet's, so removing the sheet takes right.png but leaves this frame until it
    // is removed by name.
    cache().addSpriteFrame(replacement, "left.png");
    cache().removeSpriteFramesFromFile(dir_ / "two.plist");
    EXPECT_EQ(cache().getSpriteFrameByName("right.png"), nullptr);
    EXPECT_EQ(cache().getSpriteFrameByName("left.png"), replacement);
    cache().removeSpriteFrameByName("left.png");
    EXPECT_EQ(cache().getSpriteFrameByName("left.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, UnusedFramesGoHeldOnesStay)
{
    ASSERT_TRUE(cache().addSpriteFramesWithFile(dir_ / "two.plist", texture_));
    // New frames may still be referenced by the autorelease pool. Draining it first leaves the
    // cache as the only holder, which is what makes a frame unused.
    AutoreleasePool::instance().drain();
    RefVector<SpriteFrame> kept;
    // This reference from outside the cache is what saves left.png; right.png has none and goes.
    kept.pushBack(cache().getSpriteFrameByName("left.png"));
    cache().removeUnusedSpriteFrames();
    EXPECT_EQ(cache().getSpriteFrameByName("right.png"), nullptr);
    EXPECT_EQ(cache().getSpriteFrameByName("left.png"), kept.at(0));
}

} // namespace
