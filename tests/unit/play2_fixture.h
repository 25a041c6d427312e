// Test helpers: a running scene with the sorting game's frog frames, and one
// that holds a mode node at its play-scene position, its ends counted and its
// last score reported kept.
#pragma once

#include <gtest/gtest.h>

#include "picture_fixtures.h"
#include "play2basemode.h"

#include "eng/scene.h"
#include "eng/scenerunner.h"
#include "eng/spriteframecache.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

/// A running scene whose frame cache holds the ten frog frames.
class FrogStageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        runner().reset();
        fixtures::addFrames({"frog1.png", "frog2.png", "frog3.png", "frog4.png", "frog5.png", "frog6.png", "frog7.png",
                             "frog8.png", "frog9.png", "frog-.png"},
                            170, 170);
        scene = eng::Scene::create();
        runner().runWithScene(scene);
        Frames(1);
    }
    void TearDown() override
    {
        runner().reset();
        eng::SpriteFrameCache::instance().removeAllSpriteFrames();
    }
    static eng::SceneRunner& runner() { return eng::SceneRunner::instance(); }
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            runner().mainLoop(1.0f / 60);
    }

    eng::Scene* scene = nullptr;
};

/// The stage holding one mode node, its ends counted and its last score reported kept.
class Play2ModeTest : public FrogStageTest {
protected:
    /// Seeds the game's generator, makes the mode and puts it at (0, y).
    template <class Mode>
    Mode* Make(long seed, float y)
    {
        srand48(seed);
        Mode* mode = Mode::Create({[this] { ++ends; }, [this](int reported) { score = reported; }, {}});
        scene->addChild(mode);
        mode->setPosition(0, y);
        return mode;
    }
    static void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    /// The frogs of a mode, index 0 lowest.
    static std::vector<CFrog*> Frogs(const eng::Node* mode)
    {
        std::vector<CFrog*> frogs;
        for (eng::Node* child : mode->getChildren())
            frogs.push_back(static_cast<CFrog*>(child));
        std::sort(frogs.begin(), frogs.end(),
                  [](CFrog* a, CFrog* b) { return a->getPosition().y < b->getPosition().y; });
        return frogs;
    }

    int ends = 0;
    int score = 0;
};
