// Menus and sprite menu items: which touches press an item, and what it shows.
#include <gtest/gtest.h>

#include "eng/menu.h"
#include "eng/menuitem.h"
#include "eng/scene.h"
#include "eng/scenerunner.h"

#include <string>
#include <vector>

using eng::Menu;
using eng::MenuItem;
using eng::Node;
using eng::SpriteMenuItem;
using eng::TouchPhase;
using eng::Vec2;

namespace {

// Sends touches through the runner's dispatcher into a menu on stage and checks which item
// callbacks fire, then checks single items without a scene. Callbacks append their item's name to
// a shared list, while a listener behind the menu counts the touches that get past it, so a press,
// a swallowed touch and one let through can be told apart. The scene has to run before touches are
// sent, because a menu listens only on stage. Pictures here are plain nodes with a size, which is
// enough for hit tests and visibility.
Node* picture(float w, float h)
{
    Node* node = Node::create();
    node->setContentSize({w, h});
    return node;
}

// A running scene with a menu at (50, 20) holding two 100 x 50 items centred
// at (200, 300) and (400, 300) in the menu's space, and a listener behind
// the menu that records every touch the menu lets through.
class MenuTest : public ::testing::Test {
protected:
    // Resets the runner and the records first, so a test can also call this again midway to start
    // over with a fresh scene.
    void SetUp() override
    {
        runner().reset();
        pressed.clear();
        reachedBehind = 0;
        scene = eng::Scene::create();
        menu = Menu::create({item("a", {200, 300}), item("b", {400, 300})});
        menu->setPosition(50, 20);
        scene->addChild(menu, 1000);
        behind = eng::TouchListener::create();
        // The comma expression counts the touch and then returns true to claim it. Moves and
        // releases have no handler here, so a whole tap adds 1.
        behind->onTouchBegan = [this](eng::Touch*, eng::Event*) { return ++reachedBehind, true; };
        runner().getEventDispatcher().addListener(behind, 1);
        runner().runWithScene(scene);
        runner().mainLoop(1.0f / 60);
    }
    // The runner is one shared instance, so its scene and listeners would otherwise carry over
    // into the next test.
    void TearDown() override { runner().reset(); }

    static eng::SceneRunner& runner() { return eng::SceneRunner::instance(); }

    SpriteMenuItem* item(const std::string& name, Vec2 position)
    {
        // The callback keeps its own copy of the name, since the parameter is gone by the time a
        // touch presses the item.
        auto* made = SpriteMenuItem::create(picture(100, 50), nullptr, nullptr,
                                            [this, name](MenuItem*) { pressed.push_back(name); });
        made->setName(name);
        made->setPosition(position);
        return made;
    }
    MenuItem* itemNamed(const std::string& name) const { return static_cast<MenuItem*>(menu->getChildByName(name)); }
    // Screen points of the items' centres and of empty space.
    static constexpr Vec2 kOnA{250, 320}, kOnB{450, 320}, kOff{250, 500};

    void touch(TouchPhase phase, Vec2 at) { runner().getEventDispatcher().dispatchTouch(phase, 0, at); }
    void tap(Vec2 at)
    {
        touch(TouchPhase::Began, at);
        touch(TouchPhase::Ended, at);
    }

    eng::Scene* scene = nullptr;
    Menu* menu = nullptr;
    eng::TouchListener* behind = nullptr;
    int reachedBehind = 0;
    std::vector<std::string> pressed;
};

struct Step {
    TouchPhase phase;
    Vec2 at;
};

struct PathCase {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> pressed;
};

TEST_F(MenuTest, ItemIsPressedOnlyWhenTheTouchEndsOnTheItemItBeganOn)
{
    using P = TouchPhase;
    // Item a spans x 150 to 250 and y 275 to 325 in the menu. Adding the menu's (50, 20) puts this
    // corner at (200, 295) on screen, and the border itself counts as a hit.
    const Vec2 edge{200, 295}; // the item's lower-left corner in the menu, + menu position
    const std::vector<PathCase> cases = {
        {"tap", {{P::Began, kOnA}, {P::Ended, kOnA}}, {"a"}},
        {"tap on the item's corner", {{P::Began, edge}, {P::Ended, edge}}, {"a"}},
        {"released off", {{P::Began, kOnA}, {P::Moved, kOff}, {P::Ended, kOff}}, {}},
        {"off and back", {{P::Began, kOnA}, {P::Moved, kOff}, {P::Moved, kOnA}, {P::Ended, kOnA}}, {"a"}},
        {"moved off, released on", {{P::Began, kOnA}, {P::Moved, kOff}, {P::Ended, kOnA}}, {"a"}},
        {"began off, released on", {{P::Began, kOff}, {P::Moved, kOnA}, {P::Ended, kOnA}}, {}},
        {"slid to another item", {{P::Began, kOnA}, {P::Moved, kOnB}, {P::Ended, kOnB}}, {}},
        {"cancelled", {{P::Began, kOnA}, {P::Cancelled, kOnA}}, {}},
    };
    // The cases share one menu, so a path must leave nothing tracked or selected, or it would
    // spoil the next one.
    for (const PathCase& c : cases) {
        pressed.clear();
        for (const Step& step : c.steps)
            touch(step.phase, step.at);
        EXPECT_EQ(pressed, c.pressed) << c.what;
        EXPECT_FALSE(itemNamed("a")->isSelected()) << c.what << ": nothing stays selected";
        EXPECT_EQ(menu->getTrackedItem(), nullptr) << c.what;
    }
}

TEST_F(MenuTest, ItemIsSelectedExactlyWhileTheFingerIsOnIt)
{
    MenuItem* a = itemNamed("a");
    touch(TouchPhase::Began, kOnA);
    EXPECT_TRUE(a->isSelected());
    touch(TouchPhase::Moved, kOff);
    EXPECT_FALSE(a->isSelected());
    touch(TouchPhase::Moved, kOnB);
    EXPECT_FALSE(a->isSelected());
    EXPECT_FALSE(itemNamed("b")->isSelected()) << "the touch belongs to the item it began on";
    // Coming back selects the item again, because sliding off did not end the tracking.
    touch(TouchPhase::Moved, kOnA);
    EXPECT_TRUE(a->isSelected());
    touch(TouchPhase::Ended, kOnA);
    EXPECT_FALSE(a->isSelected());
}

TEST_F(MenuTest, TouchesMissingEveryItemPassThroughToListenersBehind)
{
    tap(kOff);
    EXPECT_EQ(reachedBehind, 1);
    tap(kOnA);
    EXPECT_EQ(reachedBehind, 1) << "a claimed touch is swallowed";
    EXPECT_EQ(pressed, std::vector<std::string>{"a"});
}

TEST_F(MenuTest, UnpressableItemsAndHiddenMenusTakeNoTouches)
{
    struct Case {
        const char* what;
        void (*apply)(Menu*, MenuItem*);
    };
    const Case cases[] = {
        {"disabled item", [](Menu*, MenuItem* a) { a->setEnabled(false); }},
        {"hidden item", [](Menu*, MenuItem* a) { a->setVisible(false); }},
        {"hidden menu", [](Menu* m, MenuItem*) { m->setVisible(false); }},
        {"hidden scene", [](Menu* m, MenuItem*) { m->getParent()->setVisible(false); }},
        {"disabled menu", [](Menu* m, MenuItem*) { m->setEnabled(false); }},
    };
    for (const Case& c : cases) {
        // A case's change would still hold in the next one, so each gets a new scene. The
        // framework's own SetUp and TearDown run around the loop as well.
        SetUp();
        c.apply(menu, itemNamed("a"));
        tap(kOnA);
        EXPECT_TRUE(pressed.empty()) << c.what;
        EXPECT_EQ(reachedBehind, 1) << c.what << ": the touch goes on to the listener behind";
        TearDown();
    }
}

TEST_F(MenuTest, ItemDisabledOrHiddenDuringTheTouchIsNotPressed)
{
    touch(TouchPhase::Began, kOnA);
    itemNamed("a")->setEnabled(false);
    touch(TouchPhase::Ended, kOnA);
    // Whether an item can be pressed is decided again at the release. This second touch uses b
    // because a is disabled by now.
    touch(TouchPhase::Began, kOnB);
    itemNamed("b")->setVisible(false);
    touch(TouchPhase::Ended, kOnB);
    EXPECT_TRUE(pressed.empty());
}

TEST_F(MenuTest, TopmostOfOverlappingItemsTakesTheTouch)
{
    // Centred 20 to the right of a, it covers screen x 220 to 320 while a covers 200 to 300, so
    // the tap at x = 250 hits both and the z order decides.
    SpriteMenuItem* top = item("top", {220, 300});
    menu->addChild(top, 5);
    tap(kOnA);
    EXPECT_EQ(pressed, std::vector<std::string>{"top"});
}

TEST_F(MenuTest, SmallItemsTakeTouchesOverTheMinimumSizeInsideTheBoundsAndOffEachOther)
{
    using eng::Rect;
    EXPECT_EQ(menu->touchArea(*itemNamed("a")), Rect(200, 295, 100, 50)) << "the picture by default";
    menu->setMinimumTouchSize({120, 96}, {0, 0, 800, 1280});
    const struct {
        const char* what;
        Vec2 b; // in the menu's space, at (50, 20)
        Rect a, bArea;
    } cases[] = {
        {"apart: both grown around their pictures", {400, 300}, {190, 272, 120, 96}, {390, 272, 120, 96}},
        {"in the corner: moved inside the bounds", {700, 1220}, {190, 272, 120, 96}, {680, 1184, 120, 96}},
        {"grown areas meeting edge to edge", {320, 300}, {190, 272, 120, 96}, {310, 272, 120, 96}},
        {"grown areas overlapping: pictures only", {310, 300}, {200, 295, 100, 50}, {310, 295, 100, 50}},
    };
    for (const auto& c : cases) {
        itemNamed("b")->setPosition(c.b);
        EXPECT_EQ(menu->touchArea(*itemNamed("a")), c.a) << c.what;
        EXPECT_EQ(menu->touchArea(*itemNamed("b")), c.bArea) << c.what;
    }
    itemNamed("b")->setPosition(400, 300);
    tap({250, 280}); // below a's picture, inside its area
    tap({250, 270}); // below its area
    EXPECT_EQ(pressed, std::vector<std::string>{"a"});
    EXPECT_EQ(reachedBehind, 1);
}

TEST_F(MenuTest, CallbackMayRemoveTheWholeMenu)
{
    itemNamed("a")->setCallback([this](MenuItem* sender) {
        // The menu leaves the stage while its own item is being activated, and the sender's name
        // is read after that, so the sender must stay alive until the callback returns.
        menu->removeFromParent();
        pressed.push_back(sender->getName());
    });
    tap(kOnA);
    EXPECT_EQ(pressed, std::vector<std::string>{"a"});
    // The first tap was swallowed, so the count of 1 comes from this one alone.
    tap(kOnA);
    EXPECT_EQ(reachedBehind, 1) << "a menu off stage no longer listens";
}

TEST(SpriteMenuItem, ShowsThePictureOfItsState)
{
    struct Case {
        const char* what;
        bool withSelected, withDisabled, enabled, selected;
        // Also the index into the pictures array below. A missing picture falls back to 0, and
        // disabled wins over selected.
        int shown; // 0 normal, 1 selected, 2 disabled
    };
    const Case cases[] = {
        {"idle", true, true, true, false, 0},
        {"selected", true, true, true, true, 1},
        {"selected, no picture for it", false, true, true, true, 0},
        {"disabled", true, true, false, false, 2},
        {"disabled, no picture for it", true, false, false, false, 0},
        {"disabled while selected", true, true, false, true, 2},
    };
    for (const Case& c : cases) {
        Node* pictures[3] = {picture(80, 40), c.withSelected ? picture(80, 40) : nullptr,
                             c.withDisabled ? picture(80, 40) : nullptr};
        SpriteMenuItem* item = SpriteMenuItem::create(pictures[0], pictures[1], pictures[2], nullptr);
        item->setEnabled(c.enabled);
        if (c.selected)
            item->selected();
        for (int i = 0; i < 3; ++i) {
            if (pictures[i]) {
                EXPECT_EQ(pictures[i]->isVisible(), i == c.shown) << c.what << ", picture " << i;
            }
        }
    }
    // No frame runs in this test, so the pool is drained by hand to release what was created.
    eng::AutoreleasePool::instance().drain();
}

TEST(SpriteMenuItem, TakesItsSizeFromTheNormalPictureAndCentresOnItsPosition)
{
    // The normal picture is required: without it there is no item, even if another picture is
    // given.
    EXPECT_EQ(SpriteMenuItem::create(nullptr, picture(1, 1), nullptr, nullptr), nullptr);
    SpriteMenuItem* item = SpriteMenuItem::create(picture(80, 40), nullptr, nullptr, nullptr);
    item->setPosition(100, 200);
    EXPECT_EQ(item->getContentSize(), eng::Size(80, 40));
    // The origin is the position less half the size: 100 - 40 = 60 and 200 - 20 = 180. At scale 2
    // the halves double, giving 20 and 160.
    EXPECT_EQ(item->rect(), eng::Rect(60, 180, 80, 40));
    item->setScale(2);
    EXPECT_EQ(item->rect(), eng::Rect(20, 160, 160, 80)) << "the touch area follows the item's scale";
    eng::AutoreleasePool::instance().drain();
}

TEST(SpriteMenuItem, DisabledItemIgnoresActivate)
{
    int calls = 0;
    SpriteMenuItem* item = SpriteMenuItem::create(picture(10, 10), nullptr, nullptr, [&calls](MenuItem*) { ++calls; });
    item->activate();
    item->setEnabled(false);
    item->activate();
    EXPECT_EQ(calls, 1);
    eng::AutoreleasePool::instance().drain();
}

} // namespace
