// The sorting game's frog: its two draws per frog and their order, the frame
// of each face, the one-shot flash and the repeating pulse on a running scene.
#include <gtest/gtest.h>

#include "frog.h"
#include "play2_fixture.h"

#include "eng/scene.h"
#include "eng/scenerunner.h"

#include <cstdlib>
#include <string>

namespace {

// Adds frogs to the base fixture's running scene, because flashes and pulses advance only while
// frames are run there.
class CFrogTest : public FrogStageTest {
protected:
    CFrog* OnStage()
    {
        CFrog* frog = CFrog::Create();
        scene->addChild(frog);
        return frog;
    }
};

TEST_F(CFrogTest, EachFrogTakesTwoDrawsTheVariantThenTheType)
{
    for (long seed : {1L, 7L, 12345L}) {
        // Records seven values of the seeded sequence, then seeds again so that the frogs draw the
        // same ones.
        srand48(seed);
        long values[7];
        for (long& v : values)
            v = lrand48();
        srand48(seed);
        CFrog* first = CFrog::Create();
        // Values 0 and 1 go to the first frog, 2 and 3 to the second's creation, and 4 and 5 to
        // its reset. Hence index 4 below, and value 6 as the next one left.
        CFrog* second = OnStage();
        second->Reset(); // a reset draws a whole new face in place
        struct Seen {
            CFrog::Face face;
            int at;
        };
        const Seen seen[] = {{first->GetFace(), 0}, {second->GetFace(), 4}};
        for (const Seen& s : seen) {
            // The remainder plus one keeps variants within 1 to 9: a draw of 20 gives 20 % 9 + 1 =
            // 3.
            EXPECT_EQ(s.face.Id, values[s.at] % 9 + 1) << "seed " << seed << ", draw " << s.at;
            EXPECT_EQ(s.face.Type, values[s.at + 1] % 2 == 0 ? CFrog::GRAY : CFrog::COLOR)
                << "seed " << seed << ", draw " << s.at + 1 << ": an even value is grey";
        }
        EXPECT_EQ(second->getFrameName(), second->GetType() == CFrog::GRAY
                                              ? std::string("frog-.png")
                                              : "frog" + std::to_string(second->GetId()) + ".png")
            << "the reset frog shows its new face";
        EXPECT_EQ(lrand48(), values[6]) << "three frogs' worth of draws, two each";
    }
}

TEST_F(CFrogTest, ColourFrogsShowTheirVariantGreyOnesOneFrame)
{
    CFrog* frog = OnStage();
    for (int id = 1; id <= 9; ++id) {
        frog->Set(CFrog::COLOR, id);
        EXPECT_EQ(frog->getFrameName(), "frog" + std::to_string(id) + ".png");
        frog->Set(CFrog::GRAY, id);
        EXPECT_EQ(frog->getFrameName(), "frog-.png");
        EXPECT_EQ(frog->GetId(), id) << "a grey frog keeps its variant";
    }
    frog->Set(CFrog::GRAY, 7);
    frog->Set(CFrog::COLOR, 7);
    EXPECT_EQ(frog->getFrameName(), "frog7.png") << "the variant survives a grey phase";
}

TEST_F(CFrogTest, AFrogWithoutItsFrameIsBlankNotACrash)
{
    // The frames must go before the frog is created, since it looks for its picture from then on.
    eng::SpriteFrameCache::instance().removeAllSpriteFrames();
    CFrog* frog = OnStage();
    EXPECT_EQ(frog->GetFrame(), nullptr);
    EXPECT_EQ(frog->getFrameName(), "");
    // Running two frames shows that a frog without a picture also gets through the scene's loop.
    Frames(2);
}

TEST_F(CFrogTest, FlashScalesUpAndBackThenCallsOnce)
{
    CFrog* frog = OnStage();
    frog->Set(CFrog::COLOR, 3);
    int calls = 0;
    frog->Flash([&calls] { ++calls; });
    // Frames run at 60 a second, so 12 of them reach 0.2 s, the top of the flash.
    Frames(12);
    EXPECT_NEAR(frog->getScale(), 1.2f, 1e-3) << "at 0.2 s";
    // Changing the face in mid-flash must neither stop the scaling nor lose the callback.
    frog->Set(CFrog::GRAY, 3); // the face may change meanwhile
    // This makes 23 frames, one short of 0.4 s; the single frame after it is the 24th and brings
    // the call.
    Frames(11);
    EXPECT_EQ(calls, 0) << "before 0.4 s";
    Frames(1);
    EXPECT_EQ(calls, 1) << "at 0.4 s";
    EXPECT_FLOAT_EQ(frog->getScale(), 1.0f);
    // Another whole second shows that the flash does not repeat.
    Frames(60);
    EXPECT_EQ(calls, 1) << "once";
}

TEST_F(CFrogTest, PulseRunsOnceAndStopsAtRestingScale)
{
    CFrog* frog = OnStage();
    frog->BegRepeatFlash();
    frog->BegRepeatFlash();
    EXPECT_EQ(frog->getNumberOfRunningActions(), 1u) << "a second start leaves one pulse";
    // The pulse takes 0.3 s up to 1.1 and 0.3 s back, which is 18 frames each way.
    Frames(18);
    EXPECT_NEAR(frog->getScale(), 1.1f, 1e-3) << "at 0.3 s";
    Frames(18);
    EXPECT_NEAR(frog->getScale(), 1.0f, 1e-3) << "back at 0.6 s";
    // Nine frames are halfway up the second rise; the low bound of 1.01 only asks that the scale
    // is growing again.
    Frames(9);
    EXPECT_GT(frog->getScale(), 1.01f) << "and up again: it repeats";
    frog->EndRepeatFlash();
    EXPECT_EQ(frog->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(frog->getScale(), 1.0f);
    // The scale goes back to 1 only when a pulse was really stopped, so a scale set by someone
    // else survives an extra EndRepeatFlash.
    frog->setScale(1.3f);
    frog->EndRepeatFlash();
    EXPECT_FLOAT_EQ(frog->getScale(), 1.3f) << "ending no pulse touches nothing";
    frog->BegRepeatFlash();
    EXPECT_EQ(frog->getNumberOfRunningActions(), 1u) << "a stopped pulse can start again";
}

} // namespace
