// Action timing, sequences and repeats with their carried-over time, and
// stopping, as the game's flows depend on them.
#include <gtest/gtest.h>

#include "eng/actions.h"
#include "eng/node.h"
#include "eng/scene.h"
#include "eng/scenerunner.h"

#include <vector>

namespace {

using namespace eng;

constexpr float kFrame = 1.0f / 60;

class ActionsTest : public ::testing::Test {
protected:
    // The scene tree holds the one lasting reference to the node, so `node` is a borrowed pointer
    // that dangles once a test removes the node from its parent.
    void SetUp() override
    {
        Scene* scene = Scene::create();
        node = Node::create();
        scene->addChild(node);
        runner().runWithScene(scene);
        // A step of zero seconds brings the scene on without using up any action time, so the
        // frames a test counts start from 0 s.
        runner().mainLoop(0); // on stage
    }
    void TearDown() override { runner().reset(); }
    static SceneRunner& runner() { return SceneRunner::instance(); }
    // Each step passes `dt` as given and waits for no real clock, so the sums of frame times below
    // decide exactly when an action ends.
    static void frames(int n, float dt = kFrame)
    {
        for (int i = 0; i < n; ++i)
            runner().mainLoop(dt);
    }

    Node* node = nullptr;
};

TEST_F(ActionsTest, CallBackAfterMoveByFiresInTheFrameTheMoveEnds)
{
    int fired = 0;
    node->runAction(Sequence::create({MoveBy::create(0.1f, {60, 0}), CallBack::create([&] { ++fired; })}));
    frames(5);
    EXPECT_EQ(fired, 0) << "5 frames are 0.083 s";
    // 60 units in 0.1 s is 600 a second, and 5/60 s of that is 50.
    EXPECT_NEAR(node->getPosition().x, 50, 1e-3);
    frames(1);
    EXPECT_EQ(fired, 1) << "the sixth frame reaches 0.1 s";
    EXPECT_FLOAT_EQ(node->getPosition().x, 60);
    // Three frames past the end would show a call-back that fires again or an action that stays
    // listed.
    frames(3);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << "a finished action is dropped";
}

TEST_F(ActionsTest, SequenceHandsLeftoverTimeToTheNextAction)
{
    // Three frames of 0.1 s make 0.3 s: the first move takes 0.25 s, and the 0.05 s left is a
    // tenth of the second move's 0.5 s, so y reaches 10 of 100.
    node->runAction(Sequence::create({MoveBy::create(0.25f, {100, 0}), MoveBy::create(0.5f, {0, 100})}));
    frames(3, 0.1f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 100);
    EXPECT_NEAR(node->getPosition().y, 10, 1e-3) << "0.05 s of the third frame went to the second move";
}

TEST_F(ActionsTest, RepeatForeverRestartsFromWhereTheNodeIsWithLeftover)
{
    std::vector<float> xsAtCallBack;
    // Rounds end at 0.3 s and 0.6 s, with x at 30 and 60. The last 0.2 s is two thirds of a round
    // and adds 20, giving 80. Dropping the leftover at a restart would put the node short of that.
    node->runAction(RepeatForever::create(Sequence::create(
        {MoveBy::create(0.3f, {30, 0}), CallBack::create([&] { xsAtCallBack.push_back(node->getPosition().x); })})));
    frames(4, 0.2f); // 0.8 s: two rounds done, 0.2 s into the third
    ASSERT_EQ(xsAtCallBack.size(), 2u);
    EXPECT_FLOAT_EQ(xsAtCallBack[0], 30);
    EXPECT_FLOAT_EQ(xsAtCallBack[1], 60) << "move-by moves again from where the node is";
    EXPECT_NEAR(node->getPosition().x, 80, 1e-3);
}

TEST_F(ActionsTest, ZeroLengthRepeatRunsOnceAFrame)
{
    int calls = 0;
    // A round of no length uses up none of the frame's time, so a repeat that went on until the
    // time was spent would never return. It has to stop after one round and wait for the next
    // frame.
    node->runAction(RepeatForever::create(CallBack::create([&] { ++calls; })));
    frames(3);
    EXPECT_EQ(calls, 3);
}

TEST_F(ActionsTest, StoppedActionLeavesTheNodeWhereItIs)
{
    Action* move = node->runAction(MoveTo::create(1.0f, {100, 0}));
    // Stopping drops the node's hold on the action, and isRunning() is asked after that; the
    // release at the end pairs with this retain.
    move->retain(); // a handle that outlives the run
    frames(5, 0.1f);
    node->stopAction(move);
    // Half of the 1 s move is done, so x is 50. These five frames would carry it on to 100 if the
    // stop had not worked.
    frames(5, 0.1f);
    EXPECT_NEAR(node->getPosition().x, 50, 1e-3);
    EXPECT_FALSE(move->isRunning());
    move->release();
}

TEST_F(ActionsTest, StopAllActionsDropsThePendingCallBack)
{
    int fired = 0;
    node->runAction(Sequence::create({Delay::create(0.2f), CallBack::create([&] { ++fired; })}));
    node->runAction(ScaleTo::create(1.0f, 2));
    // The call-back is due at 0.2 s and the stop comes at 0.1 s; the five frames after it run well
    // past the due time.
    frames(1, 0.1f);
    node->stopAllActions();
    frames(5, 0.1f);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, CallBackMayStopItsOwnSequence)
{
    int after = 0;
    Action* seq = nullptr;
    // `seq` is still null while runAction() runs and is read through a reference later, so this
    // relies on the call-back first running in a frame, not inside runAction().
    seq = node->runAction(
        Sequence::create({CallBack::create([&] { node->stopAction(seq); }), CallBack::create([&] { ++after; })}));
    frames(2);
    EXPECT_EQ(after, 0) << "the rest of a stopped sequence does not run";
}

TEST_F(ActionsTest, CallBackMayRemoveItsNodeAndStartOtherActions)
{
    Node* other = Node::create();
    // A sibling, not a child, so that it stays on stage when `node` is taken out of the tree.
    node->getParent()->addChild(other);
    int later = 0;
    node->runAction(Sequence::create({CallBack::create([&] {
                                          // The lambda belongs to an action of the node being
                                          // removed, yet it goes on to read `other` and `later`
                                          // from its own captures. The running action must
                                          // therefore outlive the removal until the call returns.
                                          // Nothing later in the test may use `node`.
                                          node->removeFromParent(); // the last reference goes
                                          other->runAction(CallBack::create([&] { ++later; }));
                                      }),
                                      MoveBy::create(1, {10, 0})}));
    frames(1);
    EXPECT_EQ(later, 0) << "an action started during the update first steps in the next frame";
    frames(1);
    EXPECT_EQ(later, 1);
}

// A layer that counts its destruction and works on itself when called back.
struct Owner : Node {
    // The flag belongs to the test and must outlive the node, because the destructor writes
    // through the pointer.
    explicit Owner(bool* dead) : dead_(dead) {}
    ~Owner() override { *dead_ = true; }
    void tearDown()
    {
        removeFromParent(); // the tree held the last reference
        setTag(7);          // still alive: the call-back keeps it
    }
    bool* dead_;
};

TEST_F(ActionsTest, CallBackKeepsItsOwnerAliveThroughTheCallAndReleasesItAfter)
{
    bool dead = false;
    auto* owner = autoreleased(new Owner(&dead));
    node->getParent()->addChild(owner);
    Node* child = Node::create();
    owner->addChild(child);
    bool aliveAfterRemoval = false;
    // The second argument is the object the call-back keeps alive. The sequence runs on a child of
    // that owner, so removing the owner also takes away the node whose action is being stepped.
    child->runAction(Sequence::create({Delay::create(0.1f), CallBack::create(
                                                                [&] {
                                                                    owner->tearDown();
                                                                    // Read while the call-back is still running: the
                                                                    // owner has left the tree by now, and the
                                                                    // call-back's own reference is what keeps the tag
                                                                    // readable.
                                                                    aliveAfterRemoval = !dead && owner->getTag() == 7;
                                                                },
                                                                owner)}));
    // Six frames of 1/60 s reach the 0.1 s delay, so the call-back runs in the last of them and
    // its reference is dropped with the finished sequence.
    frames(6);
    EXPECT_TRUE(aliveAfterRemoval) << "the owner outlives a call that removes it";
    EXPECT_TRUE(dead) << "the finished call-back lets it go";
}

TEST_F(ActionsTest, PendingCallBackKeepsItsOwnerUntilDroppedOrRun)
{
    for (const bool stop : {false, true}) {
        bool dead = false;
        auto* owner = new Owner(&dead); // held by nothing but us and the call-back
        bool ran = false;
        // Comparing the stored pointer with the flag's address reads the owner's memory, so `ran`
        // turns true just when the object is intact during the call.
        node->runAction(
            Sequence::create({Delay::create(0.1f), CallBack::create([&] { ran = owner->dead_ == &dead; }, owner)}));
        // `new` gave the test one reference and the call-back took another. From here the
        // call-back's is the last, and either branch below has to free the owner.
        owner->release();
        frames(1);
        EXPECT_FALSE(dead) << "a pending call-back holds its owner, stop=" << stop;
        if (stop)
            node->stopAllActions();
        else
            frames(5);
        EXPECT_EQ(ran, !stop);
        EXPECT_TRUE(dead) << "dropped or run, the call-back lets it go, stop=" << stop;
    }
}

// One action and the state it must leave behind. Values the action does not touch stay at the
// start values of the loop: x 10, scale 1, opacity 100.
struct EndState {
    const char* name;
    // A function, so that the action is made in its own round and not while the table is built.
    Action* (*make)();
    float x, scale;
    int opacity;
};

TEST_F(ActionsTest, EachActionEndsExactlyOnItsTarget)
{
    const EndState cases[] = {
        {"move-to",
         []() -> Action* {
             return MoveTo::create(0.3f, {7.3f, 1});
         },
         7.3f, 1, 100},
        {"move-by",
         []() -> Action* {
             return MoveBy::create(0.3f, {2.5f, 0});
         },
         12.5f, 1, 100},
        {"place",
         []() -> Action* {
             return Place::create({-4, 0});
         },
         -4, 1, 100},
        {"scale-to", []() -> Action* { return ScaleTo::create(0.3f, 0.35f); }, 10, 0.35f, 100},
        {"fade-out", []() -> Action* { return FadeOut::create(0.3f); }, 10, 1, 0},
        {"fade-in", []() -> Action* { return FadeIn::create(0.3f); }, 10, 1, 255},
        {"delay", []() -> Action* { return Delay::create(0.3f); }, 10, 1, 100},
    };
    for (const EndState& c : cases) {
        node->setPosition(10, 0);
        node->setScale(1);
        node->setOpacity(100);
        node->runAction(c.make());
        // The two steps add up to 0.31 s, past the 0.3 s length. Without a clamp at the end, the
        // move-by would land on 10 + 2.5 * 0.31 / 0.3 = 12.58 instead of 12.5.
        frames(1, 0.29f);
        frames(1, 0.02f);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << c.name;
        EXPECT_FLOAT_EQ(node->getPosition().x, c.x) << c.name;
        EXPECT_FLOAT_EQ(node->getScaleX(), c.scale) << c.name;
        EXPECT_FLOAT_EQ(node->getScaleY(), c.scale) << c.name;
        EXPECT_EQ(node->getOpacity(), c.opacity) << c.name;
    }
}

TEST_F(ActionsTest, FadeGoesFromTheCurrentOpacity)
{
    node->setOpacity(100);
    node->runAction(FadeIn::create(1));
    frames(1, 0.5f);
    // Halfway from 100 to 255 is 177.5, which must round up; cutting off the fraction would give
    // 177, and a fade starting from 0 about 128.
    EXPECT_EQ(node->getOpacity(), 178);
}

TEST_F(ActionsTest, BadArgumentsGiveNull)
{
    EXPECT_EQ(Sequence::create({}), nullptr);
    // One null among good actions refuses the whole sequence; it is not skipped.
    EXPECT_EQ(Sequence::create({Delay::create(1), nullptr}), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(node->runAction(nullptr), nullptr);
}

} // namespace
