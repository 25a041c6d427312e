// Touch, key and custom event dispatch: order, claiming, swallowing, and
// changes made by the handlers themselves.
#include <gtest/gtest.h>

#include "eng/eventdispatcher.h"
#include "eng/layer.h"
#include "eng/scene.h"
#include "eng/scenerunner.h"

#include <string>
#include <vector>

namespace {

using namespace eng;

// Runs a fresh scene for each test and feeds touches straight into the scene runner's dispatcher.
// Listeners made by logger() append to the shared `log`, so a test states the whole expected order
// of calls as one list. Priorities come either from a node, following the drawing order of the
// tree, or from a fixed number.
class TouchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene = Scene::create();
        runner().runWithScene(scene);
        // One turn of the loop before the test body, so that the listeners are attached to a
        // running scene.
        runner().mainLoop(0);
    }
    void TearDown() override { runner().reset(); }
    static SceneRunner& runner() { return SceneRunner::instance(); }
    static EventDispatcher& dispatcher() { return runner().getEventDispatcher(); }
    // The id tells fingers apart: calls that keep the default id 1 all speak of the same touch.
    static void touch(TouchPhase phase, int id = 1, Vec2 at = {5, 5}) { dispatcher().dispatchTouch(phase, id, at); }

    // A listener that logs "<name>:<phase>" and claims when `claims` is set.
    TouchListener* logger(const std::string& name, bool claims, bool swallows)
    {
        TouchListener* l = TouchListener::create();
        l->setSwallowTouches(swallows);
        // `name` and `claims` are captured by copy because the handlers run long after logger()
        // has returned; `this` gives them the log.
        l->onTouchBegan = [this, name, claims](Touch*, Event*) {
            log.push_back(name + ":began");
            return claims;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ":cancelled"); };
        return l;
    }
    // The parent keeps the layer alive; the returned pointer is only borrowed and may dangle once
    // the layer is removed.
    Layer* addLayer(Node* parent, int z)
    {
        Layer* layer = Layer::create();
        parent->addChild(layer, z);
        return layer;
    }

    Scene* scene = nullptr;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(TouchTest, ChildLayerIsAskedBeforeItsScene)
{
    // Neither listener claims, so the touch goes on to the next one and both are logged. The
    // scene's listener is registered first, which shows that the tree decides and not the order of
    // registration.
    dispatcher().addListener(logger("scene", false, false), scene);
    dispatcher().addListener(logger("field", false, false), addLayer(scene, 0));
    touch(TouchPhase::Began);
    EXPECT_EQ(log, (Log{"field:began", "scene:began"}));
}

TEST_F(TouchTest, OrderIsTheReverseOfDrawingAcrossTheTree)
{
    // Drawing goes back, scene, game, gameChild, box, menuInBox, since a child with negative z
    // lies below its parent. Touches are offered in the reverse order.
    Layer* back = addLayer(scene, -1);
    Layer* game = addLayer(scene, 0);
    Layer* box = addLayer(scene, 1001);
    Layer* menuInBox = addLayer(box, 1000);
    Layer* gameChild = addLayer(game, 5);
    dispatcher().addListener(logger("back", false, false), back);
    dispatcher().addListener(logger("scene", false, false), scene);
    dispatcher().addListener(logger("game", false, false), game);
    dispatcher().addListener(logger("box", false, false), box);
    dispatcher().addListener(logger("menuInBox", false, false), menuInBox);
    dispatcher().addListener(logger("gameChild", false, false), gameChild);
    // Fixed priorities run from low to high: negative ones come before all listeners tied to
    // nodes, positive ones after them.
    dispatcher().addListener(logger("fixed-1", false, false), -1);
    dispatcher().addListener(logger("fixed-9", false, false), -9);
    dispatcher().addListener(logger("fixed+2", false, false), 2);
    touch(TouchPhase::Began);
    EXPECT_EQ(log, (Log{"fixed-9:began", "fixed-1:began", "menuInBox:began", "box:began", "gameChild:began",
                        "game:began", "scene:began", "back:began", "fixed+2:began"}));
}

TEST_F(TouchTest, SwallowingClaimerHidesTheTouchAndOnlyClaimersFollowIt)
{
    struct Case {
        const char* name;
        bool topClaims, topSwallows;
        Log expected;
    };
    // "under" always claims and swallows. In the last case "top" wants to swallow but does not
    // claim, so swallowing has no effect, "under" gets the touch, and "top" hears nothing of the
    // move and the end.
    const Case cases[] = {
        {"swallowed", true, true, {"top:began", "top:moved", "top:ended"}},
        {"claimed, not swallowed",
         true,
         false,
         {"top:began", "under:began", "top:moved", "under:moved", "top:ended", "under:ended"}},
        {"passed on", false, true, {"top:began", "under:began", "under:moved", "under:ended"}},
    };
    for (const Case& c : cases) {
        // GoogleTest calls SetUp once for a test, so each case rebuilds the scene by hand; the
        // reset keeps the listeners of the previous case from being asked again.
        runner().reset();
        SetUp();
        log.clear();
        dispatcher().addListener(logger("under", true, true), scene);
        dispatcher().addListener(logger("top", c.topClaims, c.topSwallows), addLayer(scene, 0));
        touch(TouchPhase::Began);
        touch(TouchPhase::Moved);
        touch(TouchPhase::Ended);
        EXPECT_EQ(log, c.expected) << c.name;
        // The end of a touch must also make the dispatcher forget it, whether or not it was
        // swallowed.
        EXPECT_EQ(dispatcher().activeTouchCount(), 0u) << c.name;
    }
}

TEST_F(TouchTest, TouchCarriesItsLocationsAndUnknownIdsAreIgnored)
{
    TouchListener* l = TouchListener::create();
    // Holds copies, so a later move cannot change what was recorded for an earlier one.
    std::vector<Touch> seen;
    l->onTouchBegan = [&](Touch* t, Event*) {
        seen.push_back(*t);
        return true;
    };
    l->onTouchMoved = [&](Touch* t, Event*) { seen.push_back(*t); };
    dispatcher().addListener(l, scene);
    touch(TouchPhase::Began, 3, {1, 2});
    // Id 4 never began, so this move reaches nobody and three touches are recorded from four
    // calls.
    touch(TouchPhase::Moved, 4, {9, 9});
    touch(TouchPhase::Moved, 3, {5, 6});
    touch(TouchPhase::Moved, 3, {7, 8});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].id, 3);
    EXPECT_EQ(seen[2].location, Vec2(7, 8));
    // The previous location is that of the move just before, while the start location stays at the
    // point where the touch began.
    EXPECT_EQ(seen[2].previousLocation, Vec2(5, 6));
    EXPECT_EQ(seen[2].startLocation, Vec2(1, 2));
}

TEST_F(TouchTest, BeganForADownTouchCancelsTheOldOne)
{
    dispatcher().addListener(logger("a", true, true), scene);
    touch(TouchPhase::Began);
    // The same id is still down, so the listener first sees the old touch cancelled and then a new
    // one begin. Its claims stay balanced, and one touch is active instead of two.
    touch(TouchPhase::Began);
    EXPECT_EQ(log, (Log{"a:began", "a:cancelled", "a:began"}));
    EXPECT_EQ(dispatcher().activeTouchCount(), 1u);
}

TEST_F(TouchTest, HandlerMayRemoveItsOwnLayerAndListeners)
{
    Layer* game = addLayer(scene, 0);
    TouchListener* gameListener = logger("game", false, true);
    // Replaces the logging handler. It keeps running after its layer and listener have been
    // dropped, so the dispatcher has to hold the listener until the handler returns.
    gameListener->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("game:began");
        game->removeFromParent(); // the last reference to the layer
        // A listener added during a dispatch waits for the next touch that begins; it gets no part
        // of this one, not even its end.
        dispatcher().addListener(logger("late", true, true), scene);
        // Claiming with swallowing on stops the scene's listener from being asked, although the
        // claimer itself is already gone when the touch ends.
        return true;
    };
    dispatcher().addListener(gameListener, game);
    dispatcher().addListener(logger("scene", false, false), scene);
    touch(TouchPhase::Began);
    touch(TouchPhase::Ended);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(log, (Log{"game:began"}))
        << "the claim stays, the layer's listener is gone with it, the late one was not asked";
}

TEST_F(TouchTest, ListenerRemovedDuringDispatchIsNotAsked)
{
    TouchListener* second = logger("second", true, true);
    TouchListener* first = logger("first", false, false);
    // Priority -2 is asked before -1, so the removal comes while the second listener is still
    // waiting for this same touch. Returning false leaves the way to it open: only the removal can
    // keep it out of the log.
    first->onTouchBegan = [&](Touch*, Event*) {
        dispatcher().removeListener(second);
        return false;
    };
    dispatcher().addListener(first, -2);
    dispatcher().addListener(second, -1);
    touch(TouchPhase::Began);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(second->isRegistered());
}

TEST_F(TouchTest, ListenersOfOffStageNodesArePausedAndDisabledOnesSkipped)
{
    Layer* layer = addLayer(scene, 0);
    // The parent holds the other reference; without this one the layer would be destroyed on
    // removal and could not be added back. The release at the end balances it.
    layer->retain();
    dispatcher().addListener(logger("layer", true, true), layer);
    TouchListener* off = logger("off", true, true);
    off->setEnabled(false);
    dispatcher().addListener(off, scene);
    // Without cleanup the listener stays attached to the layer and is only paused, so adding the
    // layer again is enough to wake it.
    layer->removeFromParentAndCleanup(false);
    touch(TouchPhase::Began);
    scene->addChild(layer);
    // A new id makes this a separate touch and not a repeated begin of the first one.
    touch(TouchPhase::Began, 2);
    EXPECT_EQ(log, (Log{"layer:began"})) << "asked again only once it is back on stage";
    layer->release();
}

TEST_F(TouchTest, KeysReachEveryKeyboardListenerWithTheirCodes)
{
    std::vector<std::string> keys;
    for (int i = 0; i < 2; ++i) {
        KeyboardListener* k = KeyboardListener::create();
        // Each handler writes its listener's index, so the log shows who was called as well as the
        // code.
        k->onKeyReleased = [&keys, i](int code, Event*) {
            keys.push_back(std::to_string(i) + "up" + std::to_string(code));
        };
        k->onKeyPressed = [&keys, i](int code, Event*) {
            keys.push_back(std::to_string(i) + "down" + std::to_string(code));
        };
        dispatcher().addListener(k, scene);
    }
    // Keys have no claiming: both listeners on the scene get each key, in the order they were
    // added.
    dispatcher().dispatchKey(KeyCode::Menu, true);
    dispatcher().dispatchKey(KeyCode::Back, false);
    EXPECT_EQ(keys, (std::vector<std::string>{"0down7", "1down7", "0up6", "1up6"}));
}

TEST_F(TouchTest, CustomEventsGoToListenersOfThatName)
{
    int recreated = 0, other = 0;
    void* data = nullptr;
    dispatcher().addListener(CustomListener::create(kEventRendererRecreated,
                                                    [&](CustomEvent* e) {
                                                        ++recreated;
                                                        data = e->getUserData();
                                                    }),
                             1);
    dispatcher().addListener(CustomListener::create("other", [&](CustomEvent*) { ++other; }), 1);
    int payload = 0;
    // The handlers run before this returns, so a pointer to a local variable is good enough as
    // payload; it is passed on unchanged.
    dispatcher().dispatchCustom(kEventRendererRecreated, &payload);
    EXPECT_EQ(recreated, 1);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(data, &payload);
}

} // namespace
