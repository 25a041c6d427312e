// The modal message box on a running scene: button layout, one result for two
// quick presses, no presses before it has faded in or while an older finger is
// down, touches swallowed outside the buttons and tested where the box is
// drawn, and a handler that tears down the box's parent; pictures read by the
// name as given.
#include <gtest/gtest.h>

#include "messagebox.h"
#include "picture_fixtures.h"
#include "tempdir.h"

#include "eng/scenerunner.h"
#include "eng/spriteframecache.h"

#include <vector>

namespace {

// Drives modal boxes through the scene runner with dispatched touches and keys. The fixture puts a
// touch-counting listener and a parent node on a fresh scene, opens a box on that parent and steps
// frames until it has faded in. A press then starts the box hiding, and the bound member function
// gets the button's number, counted from 1, some frames later, so a test must step frames before
// it reads the results. Destroyed probes are counted in a static, which has to be zeroed before
// each test.
class CMessageBoxTest;
using Box = CMessageBox<fund::BindMember0<CMessageBoxTest>>;

// Counts destructions. As a game layer it hears its dialog's result and drops
// itself from the scene, as a replay drops the old game.
class Probe : public eng::Node {
public:
    static Probe* Create() { return eng::autoreleased(new Probe); }
    ~Probe() override { ++destroyed; }
    void OnResult(void*, int)
    {
        // The scene's hold on this node ends here while its own method is still running, so
        // something else must keep it alive until the method returns.
        removeFromParentAndCleanup(true);
        EXPECT_EQ(destroyed, 0) << "the layer lives until its handler returns";
    }
    // Static, so it can still be read after the node it counted is gone.
    static int destroyed;
};
int Probe::destroyed = 0;
using LayerBox = CMessageBox<fund::BindMember0<Probe, void (Probe::*)(void*, int)>>;

class CMessageBoxTest : public ::testing::Test {
public:
    void OnResult(void* box, int result)
    {
        results.push_back(result);
        // The box arrives as void*, so the cast must name exactly the box type that was created.
        EXPECT_EQ(static_cast<Box*>(box)->getParent(), father) << "the handler runs before the box leaves";
        if (tearDownFather) {
            // Takes away the parent, and the box with it, while the box is still inside this call.
            scene->removeAllChildren();
            EXPECT_EQ(Probe::destroyed, 0) << "the box lives until its handler returns";
        }
    }

protected:
    void SetUp() override
    {
        // The runner is a single instance shared by the tests; a scene left from an earlier one
        // would still hear touches.
        runner().reset();
        Probe::destroyed = 0;
        fixtures::addFrames({"dialog.png"}, 600, 400);
        fixtures::addFrames({"b11.png", "b21.png", "b31.png"}, 100, 50);
        scene = eng::Scene::create();
        runner().runWithScene(scene);
        Frame();
        // The scene behind the box: counts the touches that reach it.
        auto* behind = eng::TouchListener::create();
        behind->onTouchBegan = [this](eng::Touch*, eng::Event*) {
            ++touchesBehind;
            return true;
        };
        // Tied to the scene itself, so a touch that the box fails to swallow is counted here.
        runner().getEventDispatcher().addListener(behind, scene);
        father = eng::Node::create();
        scene->addChild(father);
    }
    void TearDown() override
    {
        runner().reset();
        eng::SpriteFrameCache::instance().removeAllSpriteFrames();
    }

    static eng::SceneRunner& runner() { return eng::SceneRunner::instance(); }
    static void Frame(float dt = 1.0f / 60) { runner().mainLoop(dt); }
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    static constexpr int kFadeFrames = 31; // 0.5 s, and the frame that notices
    // Returns at once, before the fade, for tests that act while the box is still appearing. A
    // null name means no such button.
    Box* Open(const char* b1, const char* b2, const char* b3, bool layout = true)
    {
        return Box::CreateInstance("dialog", father, {this, &CMessageBoxTest::OnResult}, b1, b2, b3, layout);
    }
    // A box that has faded in.
    Box* Make(const char* b1, const char* b2, const char* b3, bool layout = true)
    {
        Box* box = Open(b1, b2, b3, layout);
        Frames(kFadeFrames);
        return box;
    }
    // Press and release at a design point.
    void Tap(eng::Vec2 p, int finger = 0)
    {
        // Both phases go out with no frame between them, so two taps in a row fall within the same
        // frame.
        runner().getEventDispatcher().dispatchTouch(eng::TouchPhase::Began, finger, p);
        runner().getEventDispatcher().dispatchTouch(eng::TouchPhase::Ended, finger, p);
    }
    // A button's centre in design coordinates (the box stands at the screen's centre).
    static eng::Vec2 OnScreen(const CMenuItemFrame* item) { return item->getPosition() + eng::Vec2(400, 640); }

    eng::Scene* scene = nullptr;
    eng::Node* father = nullptr;
    std::vector<int> results;
    int touchesBehind = 0;
    // Makes OnResult clear the whole scene from inside the box's callback.
    bool tearDownFather = false;
};

TEST_F(CMessageBoxTest, LayoutForOneTwoAndThreeButtons)
{
    const struct {
        const char *b1, *b2, *b3;
        std::vector<eng::Vec2> places;
    } cases[] = {
        {"b1", nullptr, nullptr, {{0, -120}}},
        {"b1", "b2", nullptr, {{-120, -120}, {120, -120}}},
        {"b1", "b2", "b3", {{-150, -40}, {0, -40}, {150, -40}}},
    };
    for (const auto& c : cases) {
        Box* box = Make(c.b1, c.b2, c.b3);
        EXPECT_EQ(box->getParent(), father);
        EXPECT_EQ(box->getLocalZOrder(), 1001);
        EXPECT_EQ(box->getPosition(), eng::Vec2(400, 640));
        for (size_t i = 0; i < 3; ++i) {
            CMenuItemFrame* item = box->GetMenuItem(static_cast<int>(i));
            // The number of places is also the number of buttons expected: with one place, items 1
            // and 2 must be null.
            ASSERT_EQ(item != nullptr, i < c.places.size()) << i;
            if (item) {
                EXPECT_EQ(item->getPosition(), c.places[i]) << c.places.size() << " buttons, button " << i;
            }
        }
        // Convert turns a point from the picture's lower-left corner into one from its centre: for
        // 600 x 400, (300 - 300, 200 - 200).
        EXPECT_EQ(box->Convert({300, 200}), eng::Vec2(0, 0));
        // Drops this case's box, so the next case starts with an empty parent and no second box
        // taking touches.
        father->removeAllChildren();
    }
}

TEST_F(CMessageBoxTest, TwoQuickPressesDeliverOnlyTheFirstResultOnce)
{
    Box* box = Make("b1", "b2", nullptr);
    // Item 1 is the second button, so its result is 2.
    Tap(OnScreen(box->GetMenuItem(1)));
    // No frame has run since the first tap; the box is already hiding and must ignore this one,
    // yet still swallow it.
    Tap(OnScreen(box->GetMenuItem(0)));
    EXPECT_TRUE(box->IsHiding());
    // 40 frames are about 0.67 s, longer than the 0.5 s fade, so a second result would have shown
    // up by then.
    for (int i = 0; i < 40; ++i)
        Frame();
    EXPECT_EQ(results, std::vector<int>{2});
    EXPECT_EQ(father->getChildrenCount(), 0u) << "the box left its parent";
    EXPECT_EQ(touchesBehind, 0);
}

TEST_F(CMessageBoxTest, PressesCountOnceFadedInAndOlderFingersAreUp)
{
    auto& dispatcher = runner().getEventDispatcher();
    // Sent before the box exists, so it reaches the listener behind and accounts for the single
    // touch counted there.
    dispatcher.dispatchTouch(eng::TouchPhase::Began, 1, {700, 1200}); // still playing behind
    Box* box = Open("b1", nullptr, nullptr);
    const eng::Vec2 button = OnScreen(box->GetMenuItem(0));
    // About 0.17 s, well inside the 0.5 s fade.
    Frames(10);
    Tap(button);
    // By now the fade is long over, which leaves the older finger as the only thing holding
    // presses back.
    Frames(kFadeFrames);
    EXPECT_FALSE(box->IsHiding()) << "a press while fading in does nothing";
    Tap(button);
    // The menu key is held back by the same rule as a tap.
    dispatcher.dispatchKey(eng::KeyCode::Menu, false);
    EXPECT_FALSE(box->IsHiding()) << "nor one while a finger from before is down";
    EXPECT_EQ(touchesBehind, 1) << "only that older finger reached the scene";
    dispatcher.dispatchTouch(eng::TouchPhase::Ended, 1, {700, 1200});
    Frame();
    Tap(button);
    EXPECT_TRUE(box->IsHiding());
}

TEST_F(CMessageBoxTest, TouchOutsideTheButtonsIsSwallowed)
{
    Box* box = Make("b1", nullptr, nullptr);
    // The picture covers x 100 to 700 and y 440 to 840, so this point lies off the box and the
    // next one on it, away from the button.
    Tap({50, 50});
    Tap({400, 640});
    EXPECT_EQ(touchesBehind, 0);
    EXPECT_FALSE(box->IsHiding());
    Tap(OnScreen(box->GetMenuItem(0)));
    EXPECT_TRUE(box->IsHiding()) << "a touch on the button reaches the menu";
    EXPECT_EQ(touchesBehind, 0);
}

TEST_F(CMessageBoxTest, BoxOffTheScreensCentreTestsTouchesWhereItIsDrawn)
{
    // The box keeps its place at (400, 640) within the parent, which puts it on screen at (400 +
    // 100, 640 - 200) = (500, 440).
    father->setPosition(100, -200);
    Box* box = Make("b1", nullptr, nullptr);
    const eng::Vec2 drawn{500, 320}; // the button: (0, -120) from the box at (500, 440)
    eng::Touch touch;
    touch.location = drawn;
    // The touch comes back relative to the box's centre: (500 - 500, 320 - 440).
    EXPECT_EQ(box->GetGlTouchPoint(&touch), eng::Vec2(0, -120));
    Tap({400, 520}); // where the button would be, were the box at the centre
    // The button is 50 high, so it ends 25 above its centre; 50 above is a miss.
    Tap(drawn + eng::Vec2(0, 50));
    EXPECT_EQ(touchesBehind, 0) << "beside the button, the box claims the touch";
    EXPECT_FALSE(box->IsHiding());
    Tap(drawn);
    EXPECT_TRUE(box->IsHiding());
}

TEST_F(CMessageBoxTest, HandlerMayTearDownTheParent)
{
    tearDownFather = true;
    Box* box = Make("b1", nullptr, nullptr);
    // The probe belongs to the box, so its destructor tells when the box itself is freed.
    box->AddChild(Probe::Create(), {0, 0}, 0);
    Tap(OnScreen(box->GetMenuItem(0)));
    for (int i = 0; i < 40; ++i)
        Frame();
    EXPECT_EQ(results, std::vector<int>{1});
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(Probe::destroyed, 1) << "then the box goes";
}

TEST_F(CMessageBoxTest, HandlerMayDropItsOwnObject)
{
    // The layer is both the box's parent and the receiver of its result, so dropping it also drops
    // the box that is calling.
    Probe* layer = Probe::Create();
    scene->addChild(layer);
    LayerBox* box = LayerBox::CreateInstance("dialog", layer, {layer, &Probe::OnResult}, "b1", nullptr, nullptr, true);
    Frames(kFadeFrames);
    Tap(box->GetMenuItem(0)->getPosition() + eng::Vec2(400, 640));
    for (int i = 0; i < 40; ++i)
        Frame();
    EXPECT_EQ(Probe::destroyed, 1) << "then the layer goes, with its box";
    EXPECT_EQ(scene->getChildrenCount(), 1u) << "only the fixture's own parent is left";
}

TEST_F(CMessageBoxTest, ImageFileIsReadByTheNameAsGiven)
{
    TempDir dir;
    // Only the longer name exists on disk, so the second look-up below has nothing to find unless
    // a suffix were added for it.
    fixtures::writePng(dir.file("pic.png.cpt"), 8, 6, [](int, int) { return fixtures::kRed; });
    Box* box = Make("b1", nullptr, nullptr);
    EXPECT_NE(box->AddSprite(dir.file("pic.png.cpt"), {0, 0}), nullptr);
    EXPECT_EQ(box->AddSprite(dir.file("pic.png"), {0, 0}), nullptr) << "no stored name is made up";
}

TEST_F(CMessageBoxTest, MenuKeyPressesTheLastButton)
{
    Make("b1", "b2", "b3");
    runner().getEventDispatcher().dispatchKey(eng::KeyCode::Back, false);
    // Long enough for a result to arrive, had the back key pressed a button.
    for (int i = 0; i < 40; ++i)
        Frame();
    EXPECT_TRUE(results.empty()) << "the back key is the scene's";
    runner().getEventDispatcher().dispatchKey(eng::KeyCode::Menu, false);
    for (int i = 0; i < 40; ++i)
        Frame();
    // Three buttons were made, so the last one reports 3.
    EXPECT_EQ(results, std::vector<int>{3});
}

} // namespace
