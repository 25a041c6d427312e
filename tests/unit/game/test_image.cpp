// Decoded pictures with their texture: loading from a file, bytes or a
// package entry, shared textures, and sprites that survive a restore.
#include <gtest/gtest.h>

#include "filepackage.h"
#include "gdata.h"
#include "image.h"
#include "picture_fixtures.h"

#include "eng/output.h"
#include "eng/renderer.h"
#include "eng/scenerunner.h"
#include "eng/sprite.h"

namespace {

// Two plain-coloured PNGs and one text file are written into a temporary directory before each
// test, and a CImage is then loaded from them or from deliberately unusable sources. Sprites made
// by the image are never deleted here; the autorelease pool is drained after each test instead.
// The restore test draws into an offscreen output, recreates that output, flips the global restore
// flag and reads pixels back to see which picture the sprite shows.
class CImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::SceneRunner::instance().reset();
        fixtures::writePng(dir / "red.png", 6, 4, [](int, int) { return fixtures::kRed; });
        fixtures::writePng(dir / "blue.png", 6, 4, [](int, int) { return fixtures::kBlue; });
        fixtures::writeText(dir / "text.png", "not a picture");
    }
    void TearDown() override { eng::AutoreleasePool::instance().drain(); }

    fixtures::TempDir dir;
};

TEST_F(CImageTest, LoadFailuresLeaveAnEmptyImageWithoutSprites)
{
    CImage image;
    EXPECT_FALSE(image.Load(dir / "missing.png", false));
    EXPECT_FALSE(image.Load(dir / "text.png", false));
    EXPECT_FALSE(image.Load(nullptr, 0, false));
    EXPECT_FALSE(image.Load(static_cast<const CFilePackage*>(nullptr), "x", false));
    CFilePackage empty;
    EXPECT_FALSE(image.Load(&empty, "x", false));
    // Checked after five failed loads in a row on the same object, so none of them may leave a
    // half-built picture behind.
    EXPECT_EQ(image.CreateSprite(), nullptr);
    EXPECT_EQ(image.GetTexture(), nullptr);
}

TEST_F(CImageTest, SpritesShareOneTexture)
{
    CImage image;
    ASSERT_TRUE(image.Load(dir / "red.png", false));
    EXPECT_EQ(image.width(), 6);
    EXPECT_EQ(image.bitsPerPixel(), 32);
    eng::Sprite* a = image.CreateSprite();
    eng::Sprite* b = image.CreateSprite();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->getTexture(), b->getTexture());
    EXPECT_EQ(a->getContentSize(), eng::Size(6, 4));
}

TEST_F(CImageTest, SpritesShowThePictureAgainAfterARestore)
{
    CImage image;
    ASSERT_TRUE(image.Load(dir / "red.png", false));
    auto out = eng::Output::createOffscreen(16, 16);
    eng::Sprite* sprite = image.CreateSprite();
    sprite->setPosition(8, 8);
    const auto draw = [&] {
        out->renderer().beginFrame();
        sprite->visit(out->renderer(), eng::AffineTransform::identity());
        out->renderer().endFrame();
    };
    const auto restore = [&] {
        out->recreate();
        CGData::Instance()->GraphicsRestored();
    };
    draw();
    restore();
    draw();
    EXPECT_TRUE(fixtures::sameColor(out->pixelAt(8, 8), fixtures::kRed));
    EXPECT_TRUE(fixtures::sameColor(out->pixelAt(1, 8), fixtures::kBlack));
    // The texture is rebuilt from the decoded picture, whatever it holds now.
    ASSERT_TRUE(image.Load(dir / "blue.png", false));
    draw();
    EXPECT_TRUE(fixtures::sameColor(out->pixelAt(8, 8), fixtures::kRed)) << "kept until the restore";
    restore();
    draw();
    EXPECT_TRUE(fixtures::sameColor(out->pixelAt(8, 8), fixtures::kBlue));
}

} // namespace
