// Sprites: what they show and their content size, and the frame animation.
#include <gtest/gtest.h>

#include "picture_fixtures.h"

#include "eng/actions.h"
#include "eng/frameanimation.h"
#include "eng/scene.h"
#include "eng/scenerunner.h"
#include "eng/sprite.h"
#include "eng/spriteframe.h"
#include "eng/spriteframecache.h"
#include "eng/texture.h"
#include "eng/texturecache.h"

namespace {

using namespace eng;

// Sprites are built from a texture, a part of one, a cached frame name or a file, and their
// content size, texture rect and frame name are compared with what the source implies. The fixture
// cuts three frames side by side from one 40 x 20 texture, caches them as f0.png to f2.png and
// starts an empty scene. The animation tests add their sprite to that scene and step the runner's
// main loop by hand, so time passes only in the steps they choose.
class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SceneRunner::instance().reset();
        const std::vector<Color4B> pixels(40 * 20, fixtures::kWhite);
        texture_ = Texture::createWithData(pixels.data(), PixelFormat::RGBA8888, 40, 20, Size(40, 20));
        for (int i = 0; i < 3; ++i) {
            // The cut is 10 x 10 but the untrimmed size is 12 x 14, so a test can tell which of
            // the two a sprite reports as its content size.
            SpriteFrame* f = SpriteFrame::create(texture_, Rect(float(i * 10), 0, 10, 10), false, {1, 2}, Size(12, 14));
            SpriteFrameCache::instance().addSpriteFrame(f, "f" + std::to_string(i) + ".png");
            frames_.pushBack(f);
        }
        scene_ = Scene::create();
        SceneRunner::instance().runWithScene(scene_);
        // A frame of zero time comes first, so the tests' own timed steps start with the scene
        // already in the runner.
        SceneRunner::instance().mainLoop(0);
    }
    void TearDown() override
    {
        frames_.clear();
        SpriteFrameCache::instance().removeAllSpriteFrames();
        TextureCache::instance().removeAllTextures();
        SceneRunner::instance().reset();
    }
    const std::string& shown(Sprite* s) const { return s->getFrameName(); }

    Texture* texture_ = nullptr;
    RefVector<SpriteFrame> frames_;
    Scene* scene_ = nullptr;
    fixtures::TempDir dir_;
};

TEST_F(SpriteTest, ShowsWhatItWasMadeFrom)
{
    Sprite* whole = Sprite::createWithTexture(texture_);
    EXPECT_EQ(whole->getContentSize(), Size(40, 20));
    EXPECT_EQ(whole->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(whole->getTextureRect(), Rect(0, 0, 40, 20));
    EXPECT_TRUE(whole->getFrameName().empty());

    // For a rotated part the rect gives the upright size, so the content size stays 8 x 6 and is
    // not swapped to 6 x 8.
    Sprite* cut = Sprite::createWithTexture(texture_, Rect(5, 5, 8, 6), true);
    EXPECT_TRUE(cut->isTextureRectRotated());
    EXPECT_EQ(cut->getContentSize(), Size(8, 6));

    Sprite* framed = Sprite::createWithSpriteFrameName("f1.png");
    ASSERT_TRUE(framed);
    EXPECT_EQ(framed->getContentSize(), Size(12, 14)); // untrimmed
    EXPECT_EQ(framed->getTextureRect(), Rect(10, 0, 10, 10));
    EXPECT_EQ(framed->getSpriteFrame(), frames_.at(1));
    EXPECT_EQ(framed->getTexture(), texture_);

    EXPECT_EQ(Sprite::createWithSpriteFrameName("nothing.png"), nullptr);
    EXPECT_EQ(Sprite::create(dir_ / "missing.png"), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
}

TEST_F(SpriteTest, FromAFileThroughTheTextureCache)
{
    ASSERT_TRUE(fixtures::writePng(dir_ / "pic.png", 6, 4, [](int, int) { return fixtures::kRed; }));
    Sprite* a = Sprite::create(dir_ / "pic.png");
    Sprite* b = Sprite::create(dir_ / "pic.png");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getTexture(), b->getTexture());
    EXPECT_EQ(a->getContentSize(), Size(6, 4));
    EXPECT_EQ(a->getFileName(), dir_ / "pic.png");
}

TEST_F(SpriteTest, TextureRectKeepsTheShownFramesOffset)
{
    Sprite* s = Sprite::createWithSpriteFrameName("f0.png");
    s->setTextureRect(Rect(0, 0, 5, 10), false, Size(5, 10));
    EXPECT_EQ(s->getContentSize(), Size(5, 10));
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 5, 10));
    s->setSpriteFrame("unknown.png"); // ignored
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 5, 10));
    s->setSpriteFrame("f2.png");
    EXPECT_EQ(shown(s), "f2.png");
    EXPECT_EQ(s->getContentSize(), Size(12, 14));
    // A new texture drops the shown frame, so the size goes from the frame's 12 x 14 to the whole
    // 40 x 20.
    s->setTexture(texture_);
    EXPECT_EQ(s->getSpriteFrame(), nullptr);
    EXPECT_EQ(s->getContentSize(), Size(40, 20));
}

TEST_F(SpriteTest, FrameAnimationShowsEachFrameForItsDelayLoopTimes)
{
    // It starts on f2.png, so seeing f0.png after the first step proves the animation has set it.
    Sprite* s = Sprite::createWithSpriteFrameName("f2.png");
    scene_->addChild(s);
    FrameAnimation* animation = FrameAnimation::create(frames_, 0.1f, 2);
    animation->retain(); // past its end, so its state can be read
    // 3 frames x 0.1 s x 2 loops.
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.6f);
    s->runAction(animation);
    // Frames of 0.05 s: time after each frame -> frame shown.
    const char* expected[] = {"f0.png", "f1.png", "f1.png", "f2.png", "f2.png", "f0.png",
                              "f0.png", "f1.png", "f1.png", "f2.png", "f2.png", "f2.png"};
    // A frame changes on its boundary: 0.10 s already shows f1.png, and 0.30 s starts the second
    // loop with f0.png. At 0.60 s the animation is over and the last frame stays, rather than
    // wrapping to f0.png.
    for (int i = 0; i < 12; ++i) {
        SceneRunner::instance().mainLoop(0.05f);
        EXPECT_EQ(shown(s), expected[i]) << "after " << (i + 1) * 0.05f << " s";
    }
    EXPECT_TRUE(animation->isDone());
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    animation->release();
}

TEST_F(SpriteTest, FrameAnimationRepeatsForever)
{
    Sprite* s = Sprite::createWithSpriteFrameName("f0.png");
    scene_->addChild(s);
    s->runAction(RepeatForever::create(FrameAnimation::create(frames_, 0.1f)));
    std::string seen; // at 0.05, 0.15, 0.25, ... s: mid-frame, clear of the boundaries
    for (int i = 0; i < 14; ++i) {
        SceneRunner::instance().mainLoop(0.05f);
        // Even steps end at 0.05, 0.15, up to 0.65 s, seven samples in all; the character taken is
        // the digit in "f0.png".
        if (i % 2 == 0)
            seen += shown(s).substr(1, 1);
    }
    EXPECT_EQ(seen, "0120120");
}

} // namespace
