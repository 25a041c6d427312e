// The mode scene over the built resources: the game button and the last mode
// chosen reach the shared state, GO ends the scene once after the fade.
#include <gtest/gtest.h>

#include "built_resources.h"
#include "cptfile.h"
#include "gdata.h"
#include "host_capture.h"
#include "modescene.h"
#include "scenecallback.h"

#include "eng/events.h"
#include "eng/scenerunner.h"
#include "eng/spriteframecache.h"
#include "eng/texturecache.h"

#include <vector>

namespace {

// Walks the mode scene as a player would and checks what it leaves behind. A test opens the scene,
// taps a game button, waits for the choose dialog, taps modes and then GO, and steps frames until
// the scene reports its end to the recorder here. The choices are read from the CGData singleton,
// which outlives the scenes, so each case has to start from a known mode.
class Ends : public CSceneCallBack {
public:
    void OnSceneEnd(eng::Scene*, int code, int) override { codes.push_back(code); }
    std::vector<int> codes;
};

const eng::Vec2 kTapGame{275, 700}, kSortGame{525, 700};
// The choose dialog's picture (720 x 600) is centred; its points are from its lower-left corner.
const eng::Vec2 kRace{40 + 225, 340 + 197}, kArcade{40 + 506, 340 + 197}, kGo{40 + 360, 340 - 80};

class CModeSceneTest : public BuiltResourcesTest {
protected:
    static void SetUpTestSuite()
    {
        // The base goes first, because the sheets are loaded from the resources it provides; the
        // teardown runs in the opposite order.
        BuiltResourcesTest::SetUpTestSuite();
        for (const char* sheet : {"game1", "game2"})
            eng::SpriteFrameCache::instance().addSpriteFramesWithFile(CptFileName(std::string(sheet) + ".plist"),
                                                                      CptFileName(std::string(sheet) + ".png"));
    }
    static void TearDownTestSuite()
    {
        eng::SpriteFrameCache::instance().removeAllSpriteFrames();
        eng::TextureCache::instance().removeAllTextures();
        BuiltResourcesTest::TearDownTestSuite();
    }
    // The scene was given a pointer to `ends`, so it is dropped here, before the fixture's members
    // are destroyed.
    void TearDown() override { runner().reset(); }

    /// A new mode scene on stage.
    void Open()
    {
        runner().reset();
        runner().runWithScene(CModeScene::Create(&ends));
        Run(1.0f / 60);
    }

    static void Run(float seconds)
    {
        for (float t = 0; t < seconds; t += 1.0f / 60)
            runner().mainLoop(1.0f / 60);
    }

    Ends ends;
};

TEST_F(CModeSceneTest, TheLastModeChosenAndTheGameReachTheSharedState)
{
    struct Case {
        eng::Vec2 game;
        std::vector<eng::Vec2> modes;
        int playMode, mode;
    };
    const Case cases[] = {
        {kSortGame, {kArcade, kRace, kArcade}, kSortGameId, CGData::kModeArcade},
        {kTapGame, {kArcade, kRace}, kTapGameId, CGData::kModeRace},
        {kTapGame, {}, kTapGameId, CGData::kModeRace}, // race without a touch, whatever came before
    };
    for (const Case& c : cases) {
        Open();
        CGData::Instance()->SetMode(CGData::kModeArcade);
        Tap(c.game);
        Run(0.5f);
        for (eng::Vec2 p : c.modes)
            Tap(p);
        Tap(kGo);
        Run(0.45f);
        EXPECT_TRUE(ends.codes.empty()) << "not before the dialog's fade";
        Run(0.1f);
        EXPECT_EQ(ends.codes, std::vector<int>{kScenePlay});
        EXPECT_EQ(CGData::Instance()->GetPlayMode(), c.playMode);
        EXPECT_EQ(CGData::Instance()->GetMode(), c.mode);
        ends.codes.clear();
    }
}

TEST_F(CModeSceneTest, EveryConstructionAsksForTheFullScreenAd)
{
    for (int i = 0; i < 2; ++i) {
        // A new capture for each pass, so each list holds the message of one construction; no
        // frame is run.
        HostCapture host;
        CModeScene::Create(&ends);
        EXPECT_EQ(host.sent, std::vector<HostMessage>{HostMessage("@cmd@", "show_fullad")});
    }
}

} // namespace
