// The base of full-screen scenes: a small scene drawn offscreen shows its
// background, close button and label where they were put; the image-name
// rule; device scaling of what is added; the one-time end of a scene.
#include <gtest/gtest.h>

#include "basescene.h"
#include "enviroment.h"
#include "label.h"
#include "menuitemframe.h"
#include "picture_fixtures.h"
#include "scenemgr.h"

#include "eng/fileutils.h"
#include "eng/menu.h"
#include "eng/output.h"
#include "eng/scenerunner.h"
#include "eng/sprite.h"
#include "eng/spriteframecache.h"
#include "eng/texturecache.h"
#include "eng/ttflabel.h"

#include <vector>

namespace {

using fixtures::kBlack;
using fixtures::kBlue;
using fixtures::kGreen;
using fixtures::kRed;

// Keeps every end code in order, so comparing with a list of one code also proves that the scene
// ended exactly once.
struct Ends : CSceneCallBack {
    void OnSceneEnd(eng::Scene*, int code, int) override { codes.push_back(code); }
    std::vector<int> codes;
};

class TestScene : public CBaseScene {
public:
    static TestScene* Create(CSceneCallBack* callback, const std::string& background, bool withClose, bool adaptScale)
    {
        // The caller gets an autoreleased scene and must not delete it. Some tests make one and
        // never run it.
        return eng::autoreleased(new TestScene(callback, background, withClose, adaptScale));
    }
    // Counted apart from the end codes, so a test can tell a close request that never reached
    // OnClose from a scene change that was refused later.
    int closes = 0;

protected:
    void OnClose() override
    {
        ++closes;
        ShowScene(kSceneMainMenu, 0);
    }

private:
    TestScene(CSceneCallBack* callback, const std::string& background, bool withClose, bool adaptScale)
        : CBaseScene(callback, background, withClose, false, adaptScale)
    {}
};

class CBaseSceneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // 1000 x 1280 pixels: the design area is squeezed to 0.8 across.
        CEnviroment::Instance()->SetScreenSize(1000, 1280);
        eng::FileUtils::instance().addSearchPath(dir / "");
        // Scenes ask for "bg.png" and the stored file has ".cpt" added. The suffix is added even
        // to a name that already has it, hence the doubled one on the third file.
        fixtures::writePng(dir / "bg.png.cpt", 200, 200, [](int, int) { return kBlue; });
        fixtures::writePng(dir / "char.png.cpt", 480, 480, [](int, int) { return kGreen; });
        fixtures::writePng(dir / "x.png.cpt.cpt", 4, 4, [](int, int) { return kRed; });
    }
    void SetUp() override
    {
        // The runner and the frame cache are shared by the process, so each test starts from a
        // reset runner and adds its frames anew.
        runner().reset();
        fixtures::addFrames({"exit.png", "frog.png"}, 70, 70, kRed);
    }
    void TearDown() override
    {
        // The scene holds a pointer to the fixture's ends, so the runner is reset here, while ends
        // still exists, and before the caches behind the sprites are emptied.
        runner().reset();
        eng::SpriteFrameCache::instance().removeAllSpriteFrames();
        eng::TextureCache::instance().removeAllTextures();
    }
    static eng::SceneRunner& runner() { return eng::SceneRunner::instance(); }
    TestScene* Run(bool withClose, bool adaptScale, const std::string& background = "bg.png")
    {
        TestScene* scene = TestScene::Create(&ends, background, withClose, adaptScale);
        runner().runWithScene(scene);
        // One frame is run so that the scene is on stage before the test sends it keys or touches.
        runner().mainLoop(1.0f / 60);
        return scene;
    }

    // Static because the search path and the pictures are set up once for the suite and have to
    // last through all of its tests.
    static fixtures::TempDir dir;
    Ends ends;
};

fixtures::TempDir CBaseSceneTest::dir;

TEST_F(CBaseSceneTest, OffscreenSceneShowsBackgroundButtonAndLabelInPlace)
{
    // A frame of 80 x 128 for a design of 800 x 1280 gives one pixel for ten design points in both
    // directions.
    eng::View* view = eng::View::create("test");
    view->setFrameSize(80, 128);
    view->setDesignResolutionSize(800, 1280, eng::ResolutionPolicy::ExactFit);
    runner().setView(view);
    auto out = eng::Output::createOffscreen(80, 128);
    ASSERT_TRUE(out);
    runner().setRenderer(&out->renderer());
    TestScene* scene = Run(true, false);
    scene->AddLabel("A", {200, 300});
    // The label was added after the frame drawn in Run, so another frame is needed before its
    // pixels can be read.
    runner().mainLoop(1.0f / 60);
    // Design point (x, y) is pixel (x / 10, (1280 - y) / 10).
    const auto at = [&](int x, int y) { return out->pixelAt(x / 10, (1280 - y) / 10); };
    // The 200 x 200 background centred at (400, 640) covers 300 to 500 across and 540 to 740 up.
    // So (310, 550) lies just inside its lower left corner and (280, 640) is 20 points outside.
    EXPECT_TRUE(fixtures::sameColor(at(400, 640), kBlue)) << "background centred on the screen";
    EXPECT_TRUE(fixtures::sameColor(at(310, 550), kBlue));
    EXPECT_TRUE(fixtures::sameColor(at(280, 640), kBlack));
    // The 70 x 70 button fills the corner, so its centre is 800 - 35 = 765 across and 1280 - 35 =
    // 1245 up. It starts at 730, which leaves 700 black.
    EXPECT_TRUE(fixtures::sameColor(at(765, 1245), kRed)) << "close button at the top right";
    EXPECT_TRUE(fixtures::sameColor(at(700, 1245), kBlack));
    EXPECT_TRUE(fixtures::sameColor(at(200, 300), kGreen)) << "label centred on its position";
    EXPECT_TRUE(fixtures::sameColor(at(240, 300), kBlack));
    // The renderer belongs to out, which is destroyed at the end of this test while the runner
    // lives on, so it must be detached first.
    runner().setRenderer(nullptr);
}

TEST_F(CBaseSceneTest, ImageNameRule)
{
    // One trailing ".cpt" is set aside, then the name must end in a picture extension with its
    // dot, in either case. "a.png.bak" fails because the extension is not last, "a.cpt" because
    // nothing is left to match.
    const struct {
        const char* name;
        bool image;
    } cases[] = {{"BG.PNG", true},     {"frog", false},        {"x.png.cpt", true},  {"a.jpg", true},
                 {"a.JPEG.cpt", true}, {"png", false},         {"a.png.bak", false}, {"apng", false},
                 {"a.cpt", false},     {"a.png.png.cpt", true}};
    for (const auto& c : cases)
        EXPECT_EQ(CBaseScene::IsImageFile(c.name), c.image) << c.name;
}

TEST_F(CBaseSceneTest, SpritesComeFromStoredFilesOrFrames)
{
    TestScene* scene = Run(false, false);
    ASSERT_NE(scene->GetBackground(), nullptr);
    EXPECT_EQ(scene->GetBackground()->getPosition(), eng::Vec2(400, 640));
    EXPECT_NE(scene->AddSprite("x.png.cpt", {0, 0}), nullptr) << "read from x.png.cpt.cpt";
    EXPECT_NE(scene->AddSprite("frog", {0, 0}), nullptr);
    // "toad" is no image name, so it is looked up as a frame, and an unknown frame gives null. A
    // missing background likewise leaves the scene without one.
    EXPECT_EQ(scene->AddSprite("toad", {0, 0}), nullptr);
    EXPECT_EQ(scene->GetMenu()->getLocalZOrder(), 1000);
    EXPECT_EQ(TestScene::Create(&ends, "nothing", false, false)->GetBackground(), nullptr);
}

TEST_F(CBaseSceneTest, AdaptingScenesScaleWhatIsAddedToTheSceneBackgroundOrMenu)
{
    TestScene* scene = Run(true, true);
    // On the screen set above, the factor is 800 / 1000 = 0.8 across and 1280 / 1280 = 1 up.
    const auto scaled = [](const eng::Node* n) { return n->getScaleX() == 0.8f && n->getScaleY() == 1.0f; };
    // The background and the menu keep scale 1 and their children are scaled instead, as the close
    // item shows.
    EXPECT_EQ(scene->GetBackground()->getScaleX(), 1.0f);
    EXPECT_EQ(scene->GetMenu()->getScaleX(), 1.0f);
    EXPECT_TRUE(scaled(scene->GetCloseItem()));
    eng::Sprite* onScene = scene->AddSprite("frog", {1, 2});
    EXPECT_TRUE(scaled(onScene));
    EXPECT_TRUE(scaled(scene->AddSprite("frog", {0, 0}, scene->GetBackground())));
    // This child already inherits 0.8 from its parent; scaling it again would draw it at 0.64.
    EXPECT_EQ(scene->AddSprite("frog", {0, 0}, onScene)->getScaleX(), 1.0f)
        << "children of other nodes keep their scale";
    EXPECT_EQ(scene->AddTTFLabel(5, 20, {0, 0})->getScaleX(), 1.0f);
    EXPECT_EQ(TestScene::Create(&ends, "bg.png", false, false)->AddSprite("frog", {0, 0})->getScaleX(), 1.0f);
}

TEST_F(CBaseSceneTest, SceneEndsOnceAndThenIgnoresCloseRequests)
{
    TestScene* scene = Run(true, false);
    runner().getEventDispatcher().dispatchKey(eng::KeyCode::Menu, false);
    EXPECT_EQ(scene->closes, 0) << "only the back key closes";
    // The back key runs through OnClose and ShowScene to the callback, and ending the scene hides
    // the menu.
    runner().getEventDispatcher().dispatchKey(eng::KeyCode::Back, false);
    EXPECT_EQ(ends.codes, std::vector<int>{kSceneMainMenu});
    EXPECT_FALSE(scene->GetMenu()->isVisible());
    // Three later attempts by different routes: the button, the key, and ShowScene with another
    // code. The count of closes shows that the first two stop before OnClose.
    scene->CloseClick(scene->GetCloseItem());
    runner().getEventDispatcher().dispatchKey(eng::KeyCode::Back, false);
    scene->ShowScene(kSceneMode, 0);
    EXPECT_EQ(scene->closes, 1);
    EXPECT_EQ(ends.codes, std::vector<int>{kSceneMainMenu});
}

TEST_F(CBaseSceneTest, CloseButtonClosesTheScene)
{
    TestScene* scene = Run(true, false);
    // A click takes both phases at the same point, here the centre of the close button in design
    // points.
    runner().getEventDispatcher().dispatchTouch(eng::TouchPhase::Began, 0, {765, 1245});
    runner().getEventDispatcher().dispatchTouch(eng::TouchPhase::Ended, 0, {765, 1245});
    EXPECT_EQ(scene->closes, 1);
    EXPECT_EQ(ends.codes, std::vector<int>{kSceneMainMenu});
}

} // namespace
