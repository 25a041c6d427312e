// Scene switches and their timing, the frame's order, the view and the
// application object.
#include <gtest/gtest.h>

#include "eng/application.h"
#include "eng/renderer.h"
#include "eng/scenerunner.h"
#include "eng/sprite.h"
#include "eng/spriteframe.h"
#include "eng/spriteframecache.h"
#include "eng/texture.h"
#include "eng/texturecache.h"

#include <string>
#include <vector>

namespace {

using namespace eng;

using Log = std::vector<std::string>;

// A scene that logs its enter, exit and destruction.
struct LoggedScene : Scene {
    LoggedScene(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
    static LoggedScene* create(Log& log, const std::string& name) { return autoreleased(new LoggedScene(log, name)); }
    // Writes through a reference to the fixture's log, so the scene must die before the fixture
    // does; the reset in TearDown comes early enough for that.
    ~LoggedScene() override { log_.push_back(name_ + ":destroyed"); }
    void onEnter() override
    {
        // The base class goes first, so the entry is logged when the scene has fully entered;
        // onExit keeps the same order.
        Scene::onEnter();
        log_.push_back(name_ + ":enter");
    }
    void onExit() override
    {
        Scene::onExit();
        log_.push_back(name_ + ":exit");
    }
    Log& log_;
    std::string name_;
};

struct UpdateLogger : Updatable {
    explicit UpdateLogger(Log& log) : log_(log) {}
    void update(float) override { log_.push_back("update"); }
    Log& log_;
};

class SceneRunnerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Runs after every test, also those that never scheduled `updates`, so unscheduling an
        // unknown object must do nothing. It matters where it was scheduled, because the scheduler
        // has been given the address of a fixture member.
        runner().getScheduler().unscheduleUpdate(&updates);
        runner().reset();
    }
    static SceneRunner& runner() { return SceneRunner::instance(); }
    static void frame() { runner().mainLoop(1.0f / 60); }

    Log log;
    UpdateLogger updates{log};
};

TEST_F(SceneRunnerTest, ReplacedSceneExitsAtNextFrameStartAndDiesAfterItsUpdates)
{
    runner().runWithScene(LoggedScene::create(log, "a"));
    EXPECT_EQ(runner().getRunningScene(), nullptr) << "on stage from the next frame";
    frame();
    runner().getScheduler().scheduleUpdate(&updates, 1, false);
    // Drops "a:enter", so that the log checked below holds the switch alone.
    log.clear();
    runner().replaceScene(LoggedScene::create(log, "b"));
    // The cast holds because every scene this test runs is a LoggedScene.
    EXPECT_EQ(static_cast<LoggedScene*>(runner().getRunningScene())->name_, "a");
    EXPECT_TRUE(log.empty()) << "nothing happens until the next frame";
    frame();
    EXPECT_EQ(log, (Log{"a:exit", "b:enter", "update", "a:destroyed"}))
        << "the updates of the switching frame still find the old scene alive";
    EXPECT_EQ(static_cast<LoggedScene*>(runner().getRunningScene())->name_, "b");
}

TEST_F(SceneRunnerTest, PushKeepsTheSceneBelowAndPopBringsItBack)
{
    runner().runWithScene(LoggedScene::create(log, "a"));
    frame();
    runner().pushScene(LoggedScene::create(log, "b"));
    frame();
    runner().popScene();
    frame();
    // Pops the last scene, which leaves the runner with none.
    runner().popScene();
    frame();
    // The push makes "a" exit without destroying it, so it can enter again. "b:destroyed" comes
    // after the second "a:enter" because a popped scene lives on until its switching frame is
    // done.
    EXPECT_EQ(log, (Log{"a:enter", "a:exit", "b:enter", "b:exit", "a:enter", "b:destroyed", "a:exit", "a:destroyed"}));
    EXPECT_EQ(runner().getRunningScene(), nullptr);
}

TEST_F(SceneRunnerTest, AnEndedScenesPicturesLeaveTheTextureCacheAndOthersStay)
{
    TextureCache& cache = TextureCache::instance();
    // The key is just a name in the cache: the single pixel comes from memory and no picture file
    // is read.
    const auto cached = [&](const std::string& key) {
        const Color4B pixel;
        Texture* texture = Texture::createWithData(&pixel, PixelFormat::RGBA8888, 1, 1, Size(1, 1));
        cache.addTexture(texture, key);
        return texture;
    };
    Scene* a = Scene::create();
    a->addChild(Sprite::createWithTexture(cached("/a.png")));
    a->addChild(Sprite::createWithTexture(cached("/both.png")));
    // This texture belongs to no scene; the sprite frame in the frame cache is what keeps it.
    SpriteFrameCache::instance().addSpriteFrame(SpriteFrame::create(cached("/sheet.png"), Rect(0, 0, 1, 1)), "f.png");
    cached("/loaded.png");
    runner().runWithScene(a);
    frame();
    Scene* b = Scene::create();
    // Takes the texture already cached, so both scenes hold the same object.
    b->addChild(Sprite::createWithTexture(cache.getTextureForKey("/both.png")));
    runner().pushScene(b);
    frame();
    EXPECT_TRUE(cache.getTextureForKey("/a.png")) << "a scene pushed down has not ended";
    EXPECT_TRUE(cache.getTextureForKey("/loaded.png")) << "no scene has ended yet";
    // Popping ends `b` for good, and the end of a scene is when pictures nobody holds leave the
    // cache. A push ends nothing, which is why all were still there before.
    runner().popScene();
    frame();
    EXPECT_TRUE(cache.getTextureForKey("/both.png")) << "still shown by the scene below";
    EXPECT_FALSE(cache.getTextureForKey("/loaded.png")) << "held by nothing but the cache";
    // Ends `a` as well, the last holder of its own picture and of the shared one.
    runner().replaceScene(Scene::create());
    frame();
    EXPECT_FALSE(cache.getTextureForKey("/a.png"));
    EXPECT_FALSE(cache.getTextureForKey("/both.png"));
    EXPECT_TRUE(cache.getTextureForKey("/sheet.png")) << "its frame holds it";
    // Both caches are singletons that outlive this test, so it empties them itself; the frames go
    // first because they hold textures.
    SpriteFrameCache::instance().removeAllSpriteFrames();
    cache.removeAllTextures();
}

TEST_F(SceneRunnerTest, SecondReplaceInAFrameWins)
{
    runner().runWithScene(LoggedScene::create(log, "a"));
    frame();
    runner().replaceScene(LoggedScene::create(log, "b"));
    // Takes the place of the switch to "b" that is still waiting, so "b" neither enters nor exits.
    runner().replaceScene(LoggedScene::create(log, "c"));
    frame();
    EXPECT_EQ(log, (Log{"a:enter", "a:exit", "c:enter", "a:destroyed", "b:destroyed"}))
        << "b never goes on stage and dies with the frame's pool";
}

// Records the frame's drawing: which nodes drew, in order.
struct Recording : Renderer {
    // Replaces the base class's work altogether: the test is about the order of calls, and no
    // picture is needed.
    void beginFrame() override { log.push_back("begin"); }
    void endFrame() override { log.push_back("end"); }
    Log log;
};

struct Drawn : Node {
    Drawn(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
    void draw(Renderer&, const AffineTransform& world) override
    {
        log_.push_back(name_);
        // Keeps the transform handed down by the visit, with the view's mapping included, for the
        // test to check where the node landed.
        lastWorld = world;
    }
    Log& log_;
    std::string name_;
    AffineTransform lastWorld;
};

TEST_F(SceneRunnerTest, FrameDrawsInZOrderThroughTheViewAndSkipsInvisibleSubtrees)
{
    Recording renderer;
    runner().setRenderer(&renderer);
    View* view = View::create("test");
    view->setFrameSize(400, 640);
    view->setDesignResolutionSize(800, 1280, ResolutionPolicy::ExactFit);
    runner().setView(view);
    Scene* scene = Scene::create();
    auto* parent = autoreleased(new Drawn(renderer.log, "parent"));
    auto* above = autoreleased(new Drawn(renderer.log, "above"));
    auto* below = autoreleased(new Drawn(renderer.log, "below"));
    auto* hidden = autoreleased(new Drawn(renderer.log, "hidden"));
    hidden->setVisible(false);
    // The child is visible itself, so its absence from the log shows that the whole subtree is
    // skipped.
    hidden->addChild(autoreleased(new Drawn(renderer.log, "hiddenChild")));
    parent->addChild(above, 1);
    // Children with a negative z draw before their parent, the others after it.
    parent->addChild(below, -1);
    parent->addChild(hidden);
    scene->addChild(parent);
    parent->setPosition(100, 200);
    runner().runWithScene(scene);
    frame();
    EXPECT_EQ(renderer.log, (Log{"begin", "below", "parent", "above", "end"}));
    // The view halves both axes, so the design point (100, 200) lies 50 across and 100 up;
    // measured from the top of 640 pixels that is y = 540.
    const Vec2 screen = parent->lastWorld.apply({0, 0});
    EXPECT_FLOAT_EQ(screen.x, 50);
    EXPECT_FLOAT_EQ(screen.y, 640 - 100) << "design y up, screen y down";
}

TEST_F(SceneRunnerTest, OverlayDrawsAboveEveryScene)
{
    Recording renderer;
    runner().setRenderer(&renderer);
    auto* overlay = autoreleased(new Drawn(renderer.log, "overlay"));
    runner().setOverlay(overlay);
    // A frame with no scene at all: the overlay must still be drawn between begin and end.
    frame();
    Scene* scene = Scene::create();
    scene->addChild(autoreleased(new Drawn(renderer.log, "scene")), 5000);
    runner().runWithScene(scene);
    frame();
    EXPECT_EQ(renderer.log, (Log{"begin", "overlay", "end", "begin", "scene", "overlay", "end"}))
        << "drawn with or without a scene, above whatever z the scene uses";
    EXPECT_FALSE(overlay->isRunning()) << "never entered, so it keeps no schedules of its own";
    runner().reset();
    EXPECT_EQ(runner().getOverlay(), nullptr);
}

TEST_F(SceneRunnerTest, ExactFitViewStretchesEachAxisAndMapsScreenPoints)
{
    EXPECT_EQ(runner().getWinSize(), Size()) << "no view yet";
    View* view = View::create("Game");
    view->setFrameSize(720, 1600);
    runner().setView(view);
    EXPECT_EQ(runner().getWinSize(), Size(720, 1600)) << "pixels before a design size";
    // A zero width would leave no scale to compute, so the call is refused and returns false.
    EXPECT_FALSE(view->setDesignResolutionSize(0, 1280, ResolutionPolicy::ExactFit));
    EXPECT_TRUE(view->setDesignResolutionSize(800, 1280, ResolutionPolicy::ExactFit));
    EXPECT_EQ(runner().getWinSize(), Size(800, 1280));
    // Each axis has its own scale: 720 / 800 = 0.9 across and 1600 / 1280 = 1.25 down.
    EXPECT_FLOAT_EQ(view->getScaleX(), 0.9f);
    EXPECT_FLOAT_EQ(view->getScaleY(), 1.25f);
    // x is 360 / 0.9 = 400. y is first turned over, 1600 - 400 = 1200, and then divided: 1200 /
    // 1.25 = 960.
    const Vec2 p = view->screenToDesign({360, 400});
    EXPECT_FLOAT_EQ(p.x, 400);
    EXPECT_FLOAT_EQ(p.y, 960);
    const Vec2 back = view->designToScreenTransform().apply(p);
    EXPECT_FLOAT_EQ(back.x, 360);
    EXPECT_FLOAT_EQ(back.y, 400);
}

TEST_F(SceneRunnerTest, RestoreRunsHooksInOrderThenSendsTheRecreatedEvent)
{
    runner().addRestoreHook([&] { log.push_back("textures"); });
    // The returned id is what removes the hook later; this one sits in the middle to show that its
    // neighbours keep their order.
    const int gone = runner().addRestoreHook([&] { log.push_back("removed"); });
    runner().addRestoreHook([&] { log.push_back("renderer"); });
    runner().removeRestoreHook(gone);
    // The event comes after all hooks, so a listener finds textures and renderer already restored.
    runner().getEventDispatcher().addListener(
        CustomListener::create(kEventRendererRecreated, [&](CustomEvent*) { log.push_back("event"); }), 1);
    runner().restoreAfterContextLoss();
    EXPECT_EQ(log, (Log{"textures", "renderer", "event"}));
}

TEST_F(SceneRunnerTest, ResetReturnsToDefaults)
{
    runner().runWithScene(LoggedScene::create(log, "a"));
    frame();
    // This and the next three calls move each setting off its default, so a reset that forgot one
    // would fail its check below.
    runner().pause();
    runner().stopAnimation();
    runner().setDisplayStats(true);
    runner().setFrameInterval(0.5);
    runner().reset();
    // The reset makes the scene exit and destroys it at once, with no further frame.
    EXPECT_EQ(log, (Log{"a:enter", "a:exit", "a:destroyed"}));
    EXPECT_EQ(runner().getRunningScene(), nullptr);
    EXPECT_FALSE(runner().isPaused());
    EXPECT_TRUE(runner().isAnimating());
    EXPECT_FALSE(runner().isDisplayStats());
    EXPECT_DOUBLE_EQ(runner().getFrameInterval(), 1.0 / 60);
}

struct TestApp : Application {
    bool onLaunched() override
    {
        SceneRunner::instance().runWithScene(Scene::create());
        // The result becomes the exit code of run(): true gives 0, false gives 1. The scene is
        // handed over in both cases.
        return launches;
    }
    void onEnterBackground() override {}
    void onEnterForeground() override {}
    bool launches = true;
};

TEST_F(SceneRunnerTest, ApplicationRunsTheLaunchAndStepsFrames)
{
    {
        TestApp app;
        EXPECT_EQ(Application::instance(), &app);
        EXPECT_EQ(app.run(), 0);
        // run() has handed over the scene, but it goes on stage in a frame, which this step
        // provides.
        app.step(1.0f / 60);
        EXPECT_NE(runner().getRunningScene(), nullptr);
    }
    EXPECT_EQ(Application::instance(), nullptr);
    // Clears the first launch's scene before a second application starts.
    runner().reset();
    TestApp failing;
    failing.launches = false;
    EXPECT_EQ(failing.run(), 1);
}

} // namespace
