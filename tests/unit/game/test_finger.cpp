// The finger hint on a running scene: a one-second cycle of gliding onto the
// target with the ripple hidden, then rippling there, then jumping back.
#include <gtest/gtest.h>

#include "finger.h"
#include "picture_fixtures.h"

#include "eng/scenerunner.h"
#include "eng/sprite.h"
#include "eng/spriteframe.h"
#include "eng/spriteframecache.h"

namespace {

// Starts each test from a reset runner with the finger and ripple frames cached and an empty scene
// running. Tests then step time by calling mainLoop, so positions and frames can be checked at
// exact moments.
class CFingerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        runner().reset();
        fixtures::addFrames({"finger.png"}, 80, 100);
        fixtures::addFrames({"wave-1.png", "wave-2.png", "wave-3.png"}, 60, 60);
        scene = eng::Scene::create();
        runner().runWithScene(scene);
        // Runs one frame on the bare scene, so the frames a test counts begin after it has added
        // its finger.
        runner().mainLoop(1.0f / 60);
    }
    void TearDown() override { runner().reset(); }
    static eng::SceneRunner& runner() { return eng::SceneRunner::instance(); }

    eng::Scene* scene = nullptr;
};

TEST_F(CFingerTest, GlidesRipplesAndStartsOverEverySecond)
{
    CFinger* finger = CFinger::Create();
    scene->addChild(finger);
    finger->setPosition(285, 95);
    // The glide starts from the position held at this call, so setPosition has to come first.
    finger->MoveTo({285, 285});
    // The casts are unchecked and rely on child order: the ripple is child 0 and the hand child 1.
    auto* wave = static_cast<eng::Sprite*>(finger->getChildren()[0]);
    auto* hand = static_cast<eng::Sprite*>(finger->getChildren()[1]);
    EXPECT_EQ(hand->getFrameName(), "finger.png");
    EXPECT_EQ(hand->getPosition(), eng::Vec2(60, -60));
    for (int cycle = 0; cycle < 2; ++cycle) {
        // The glide covers 190 units in 30 frames, so at frame 15 y is 95 + 95 = 190. Frame 30 is
        // left to the next loop, because the ripple already shows there.
        for (int frame = 1; frame < 30; ++frame) {
            runner().mainLoop(1.0f / 60);
            EXPECT_FALSE(wave->isVisible()) << "gliding, frame " << frame;
            EXPECT_NEAR(finger->getPosition().y, 95 + 190.0f * frame / 30, 0.01f) << frame;
        }
        // Collects a name only when it differs from the last one. At 0.1 s each a picture lasts
        // six frames, so half a second gives five names: 1, 2, 3, 1, 2.
        std::vector<std::string> ripple;
        for (int frame = 30; frame < 60; ++frame) {
            runner().mainLoop(1.0f / 60);
            EXPECT_EQ(finger->getPosition(), eng::Vec2(285, 285)) << frame;
            EXPECT_TRUE(wave->isVisible()) << frame;
            // From the frame after the glide ends, when the animation has shown its first frame.
            if (frame > 30 && (ripple.empty() || ripple.back() != wave->getFrameName()))
                ripple.push_back(wave->getFrameName());
        }
        EXPECT_EQ(ripple,
                  (std::vector<std::string>{"wave-1.png", "wave-2.png", "wave-3.png", "wave-1.png", "wave-2.png"}))
            << "a frame each 0.1 s, over and over";
        // The loops ran 29 and 30 frames, so this is the sixtieth. It leaves the finger at the
        // start, where the second pass of the outer loop expects to find it.
        runner().mainLoop(1.0f / 60);
        EXPECT_NEAR(finger->getPosition().y, 95, 0.1f) << "back at the start";
        EXPECT_FALSE(wave->isVisible());
    }
}

TEST_F(CFingerTest, WithoutItsPicturesItStandsStill)
{
    eng::SpriteFrameCache::instance().removeAllSpriteFrames();
    CFinger* finger = CFinger::Create();
    scene->addChild(finger);
    finger->MoveTo({0, 100});
    // A quarter second is half a glide, so a moving finger would be near y = 50 by now.
    runner().mainLoop(0.25f);
    EXPECT_EQ(finger->getPosition(), eng::Vec2(0, 0));
}

} // namespace
