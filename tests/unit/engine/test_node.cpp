// The node tree: child order, lookup, removal and clean-up, transforms,
// and what being on or off stage means.
#include <gtest/gtest.h>

#include "eng/actions.h"
#include "eng/scene.h"
#include "eng/scenerunner.h"

#include <string>
#include <vector>

namespace {

using namespace eng;

// Builds small node trees and checks their order, lookup, removal, transforms and stage hooks.
// Tests about structure work on loose nodes, while those about the stage run a scene in the shared
// runner and step it with frames of a chosen length, so elapsed time is exact. The runner is reset
// after each test, which takes the scene down and may still call exit hooks.
class NodeTest : public ::testing::Test {
protected:
    void TearDown() override { SceneRunner::instance().reset(); }
    static void frames(int n, float dt)
    {
        for (int i = 0; i < n; ++i)
            SceneRunner::instance().mainLoop(dt);
    }
    // Joins the child names in stored order, so one-letter names turn the whole order into a
    // single string.
    static std::string order(const Node* parent)
    {
        std::string names;
        for (const Node* child : parent->getChildren())
            names += child->getName();
        return names;
    }
    static Node* named(const std::string& name)
    {
        Node* node = Node::create();
        node->setName(name);
        return node;
    }

    std::vector<std::string> log; // outlives the scenes that TearDown takes down
};

TEST_F(NodeTest, ChildrenAreOrderedByZThenArrival)
{
    Node* parent = Node::create();
    parent->addChild(named("a"), 2);
    parent->addChild(named("b"), -1);
    parent->addChild(named("c"), 2);
    parent->addChild(named("d"));
    // The string argument renames the node from e to E. Sorted by z this gives b at -1, d and E at
    // 0, then a and c at 2, with arrival deciding between equals.
    parent->addChild(named("e"), 0, "E");
    EXPECT_EQ(order(parent), "bdEac");
    parent->reorderChild(parent->getChildByName("d"), 2);
    EXPECT_EQ(order(parent), "bEacd") << "a reordered child is the newest of its z";
    parent->getChildByName("b")->setLocalZOrder(999);
    EXPECT_EQ(order(parent), "Eacdb");
    EXPECT_EQ(parent->getChildByName("b")->getLocalZOrder(), 999);
}

TEST_F(NodeTest, LookupAndRemovalByTag)
{
    Node* parent = Node::create();
    Node* tagged = Node::create();
    parent->addChild(tagged, 0, 42);
    EXPECT_EQ(parent->getChildByTag(42), tagged);
    EXPECT_EQ(parent->getChildByTag(7), nullptr);
    EXPECT_EQ(parent->getChildByName("missing"), nullptr);
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    parent->removeChildByTag(42);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(tagged->getParent(), nullptr);
}

TEST_F(NodeTest, RemovalWithCleanupStopsActionsAndSchedulesOfTheSubtree)
{
    struct Ticking : Node {
        void tick(float) {}
    };
    for (bool cleanup : {true, false}) {
        Node* parent = Node::create();
        Node* child = Node::create();
        auto* grandchild = autoreleased(new Ticking);
        child->addChild(grandchild);
        parent->addChild(child);
        // Keeps the removed child, and the grandchild below it, alive for the checks that follow.
        child->retain();
        grandchild->runAction(MoveBy::create(1, {1, 1}));
        grandchild->schedule(&Ticking::tick, 0.5f);
        parent->removeChild(child, cleanup);
        // The tree was never on stage, yet its paused action still counts as 1 until a clean-up
        // removes it. The checks look two levels below the parent, so clean-up has to descend.
        EXPECT_EQ(grandchild->getNumberOfRunningActions(), cleanup ? 0u : 1u) << cleanup;
        EXPECT_EQ(grandchild->isScheduled(&Ticking::tick), !cleanup) << cleanup;
        child->release();
    }
}

TEST_F(NodeTest, TransformsMapBetweenNodeAndWorld)
{
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize({10, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 10);
    child->setRotation(90); // clockwise
    parent->addChild(child);

    const Vec2 world = child->convertToWorldSpace({10, 20}); // the top-right corner
    // Centre at parent-space (10, 10); corner offset (5, 10) turned clockwise is (10, -5).
    EXPECT_NEAR(world.x, 100 + 2 * (10 + 10), 1e-4);
    EXPECT_NEAR(world.y, 50 + 2 * (10 - 5), 1e-4);
    const Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 10, 1e-4);
    EXPECT_NEAR(back.y, 20, 1e-4);

    // The box is in the parent's space, so the parent's scale and position do not enter. Turned by
    // 90 degrees, 10 x 20 becomes 20 x 10 around (10, 10): x from 0 to 20, y from 5 to 15.
    const Rect box = child->getBoundingBox();
    EXPECT_NEAR(box.minX(), 0, 1e-4);
    EXPECT_NEAR(box.minY(), 5, 1e-4);
    EXPECT_NEAR(box.size.width, 20, 1e-4);
    EXPECT_NEAR(box.size.height, 10, 1e-4);
}

// Logs enter and exit with the running flag seen by the hook.
struct Hooked : Node {
    Hooked(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void onEnter() override
    {
        // The base call comes first because it sets the running flag and enters the children. That
        // is why a child is logged before its parent.
        Node::onEnter();
        log_.push_back(name_ + (isRunning() ? ":enter" : ":enter-not-running"));
    }
    void onExit() override
    {
        Node::onExit();
        log_.push_back(name_ + ":exit");
    }
    std::vector<std::string>& log_;
    std::string name_;
};

TEST_F(NodeTest, EnterAndExitFollowTheStage)
{
    Scene* scene = Scene::create();
    auto* parent = autoreleased(new Hooked(log, "parent"));
    parent->addChild(autoreleased(new Hooked(log, "child")));
    scene->addChild(parent);
    EXPECT_TRUE(log.empty()) << "nothing enters before the scene is on stage";
    SceneRunner::instance().runWithScene(scene);
    frames(1, 0);
    // The parent is already running, so adding this node enters it at once, without another frame.
    auto* late = autoreleased(new Hooked(log, "late"));
    parent->addChild(late);
    EXPECT_TRUE(late->isRunning());
    parent->removeChild(late);
    EXPECT_FALSE(late->isRunning());
    EXPECT_EQ(log, (std::vector<std::string>{"child:enter", "parent:enter", "late:enter", "late:exit"}));
}

TEST_F(NodeTest, OffStageNodeKeepsItsActionPausedUntilItEnters)
{
    Scene* scene = Scene::create();
    SceneRunner::instance().runWithScene(scene);
    frames(1, 0);
    Node* node = Node::create();
    node->retain(); // survives the frames it spends off stage
    // The move covers 100 in one second, so a frame of 0.25 on stage adds 25. Frames off stage add
    // nothing: x stays 0, reaches 25, holds there, then reaches 50.
    node->runAction(MoveBy::create(1, {100, 0}));
    frames(2, 0.25f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 0) << "not on stage yet";
    scene->addChild(node);
    frames(1, 0.25f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 25);
    // Without clean-up the action stays with the node and goes on from where it paused.
    node->removeFromParentAndCleanup(false);
    frames(2, 0.25f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 25);
    scene->addChild(node);
    frames(1, 0.25f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 50);
    node->release();
}

} // namespace
