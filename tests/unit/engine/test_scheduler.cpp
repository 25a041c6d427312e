// Per-frame updates by priority and nodes' repeating scheduled functions.
#include <gtest/gtest.h>

#include "eng/node.h"
#include "eng/scene.h"
#include "eng/scenerunner.h"

#include <string>
#include <vector>

namespace {

using namespace eng;

// The name given to each recorder carries its priority, so the expected logs can be read as an
// order of priorities.
struct Recorder : Updatable {
    Recorder(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void update(float) override { log_.push_back(name_); }
    std::vector<std::string>& log_;
    std::string name_;
};

// A node whose scheduled function records the time it is given and can
// reschedule or unschedule itself.
struct Ticker : Node {
    static Ticker* create() { return autoreleased(new Ticker); }
    void tick(float dt)
    {
        // Records the time before onTick runs, so a call that unschedules or removes its own node
        // is counted too.
        calls.push_back(dt);
        if (onTick)
            onTick();
    }
    // A second function with the same signature, to show that a node's schedules are kept apart by
    // function.
    void other(float) { ++otherCalls; }
    std::vector<float> calls;
    int otherCalls = 0;
    std::function<void()> onTick;
};

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene = Scene::create();
        runner().runWithScene(scene);
        // A frame of zero seconds puts the scene on stage without moving any clock. The ticker
        // added next joins a running scene, so its schedules start counting with the test's first
        // frame.
        runner().mainLoop(0);
        ticker = Ticker::create();
        scene->addChild(ticker);
    }
    void TearDown() override { runner().reset(); }
    static SceneRunner& runner() { return SceneRunner::instance(); }
    static Scheduler& scheduler() { return runner().getScheduler(); }
    static void frames(int n, float dt)
    {
        for (int i = 0; i < n; ++i)
            runner().mainLoop(dt);
    }

    Scene* scene = nullptr;
    Ticker* ticker = nullptr;
};

TEST_F(SchedulerTest, UpdatesRunByPriorityLowerFirstThenRegistrationOrder)
{
    std::vector<std::string> log;
    Recorder a(log, "a1"), b(log, "b-5"), c(log, "c1"), d(log, "d0"), paused(log, "paused");
    scheduler().scheduleUpdate(&a, 1, false);
    scheduler().scheduleUpdate(&b, -5, false);
    scheduler().scheduleUpdate(&c, 1, false);
    scheduler().scheduleUpdate(&d, 0, false);
    // The last argument registers the object as paused: it keeps its place in the order but gets
    // no updates until resumed.
    scheduler().scheduleUpdate(&paused, 0, true);
    frames(1, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"b-5", "d0", "a1", "c1"}));
    log.clear();
    scheduler().unscheduleUpdate(&d);
    // Equal in priority to `d`, it now runs where `d` did, between -5 and 1.
    scheduler().resumeUpdate(&paused);
    frames(1, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"b-5", "paused", "a1", "c1"}));
    // The recorders are locals, so the scheduler must let go of them before the test returns.
    for (Updatable* u : std::vector<Updatable*>{&a, &b, &c, &paused})
        scheduler().unscheduleUpdate(u);
}

TEST_F(SchedulerTest, UpdatableMayUnregisterAnotherOneDuringTheFrame)
{
    std::vector<std::string> log;
    Recorder second(log, "second");
    struct Killer : Updatable {
        // Priority 0 runs before the victim's 1, so the victim goes before its turn in the very
        // same frame. The second frame asks again for an object no longer registered, which must
        // do nothing.
        void update(float) override { scheduler().unscheduleUpdate(victim); }
        Updatable* victim;
    } killer;
    killer.victim = &second;
    scheduler().scheduleUpdate(&killer, 0, false);
    scheduler().scheduleUpdate(&second, 1, false);
    frames(2, 0.1f);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(scheduler().isUpdateScheduled(&second));
    scheduler().unscheduleUpdate(&killer);
}

TEST_F(SchedulerTest, IntervalCallsGetTheTimeSinceThePreviousCall)
{
    ticker->schedule(&Ticker::tick, 0.1f);
    // Five frames make 0.083 s, short of the interval; the sixth reaches 0.1 s.
    frames(5, 1.0f / 60);
    EXPECT_TRUE(ticker->calls.empty());
    frames(1, 1.0f / 60);
    ASSERT_EQ(ticker->calls.size(), 1u) << "0.1 s reached on the sixth frame";
    EXPECT_NEAR(ticker->calls[0], 0.1f, 1e-4);
    // 0.35 s spans three intervals, yet the function is called once and given the whole time.
    frames(1, 0.35f);
    ASSERT_EQ(ticker->calls.size(), 2u) << "a long frame gives one call";
    EXPECT_FLOAT_EQ(ticker->calls[1], 0.35f);
}

TEST_F(SchedulerTest, ZeroIntervalRunsEveryFrameWithTheFrameTime)
{
    ticker->schedule(&Ticker::tick, 0);
    frames(3, 0.02f);
    EXPECT_EQ(ticker->calls, (std::vector<float>{0.02f, 0.02f, 0.02f}));
}

TEST_F(SchedulerTest, ReschedulingChangesOnlyTheInterval)
{
    ticker->schedule(&Ticker::tick, 1.0f);
    frames(3, 0.1f);
    ticker->schedule(&Ticker::tick, 0.5f); // the clock is at 0.3 s and runs on
    // Brings the clock to 0.4 s, still below the new interval; the next frame reaches 0.5 s.
    frames(1, 0.1f);
    EXPECT_TRUE(ticker->calls.empty());
    frames(1, 0.1f);
    ASSERT_EQ(ticker->calls.size(), 1u);
    // The call gets 0.5 s, the time since scheduling began. Had rescheduling restarted the clock,
    // it would have stood at 0.2 s and no call would have come.
    EXPECT_NEAR(ticker->calls[0], 0.5f, 1e-4);
    EXPECT_TRUE(ticker->isScheduled(&Ticker::tick));
    EXPECT_FALSE(ticker->isScheduled(&Ticker::other));
}

TEST_F(SchedulerTest, UnschedulingFromInsideTheCallStopsIt)
{
    ticker->schedule(&Ticker::tick, 0);
    ticker->schedule(&Ticker::other, 0);
    ticker->onTick = [this] { ticker->unschedule(&Ticker::tick); };
    frames(3, 0.1f);
    EXPECT_EQ(ticker->calls.size(), 1u);
    // The first call removes its own entry while the node's functions are being run; `other` must
    // not miss a turn through that.
    EXPECT_EQ(ticker->otherCalls, 3) << "the node's other function keeps running";
    EXPECT_FALSE(ticker->isScheduled(&Ticker::tick));
}

TEST_F(SchedulerTest, ReschedulingFromInsideTheCallKeepsItGoing)
{
    ticker->schedule(&Ticker::tick, 0.1f);
    ticker->onTick = [this] { ticker->schedule(&Ticker::tick, 0.2f); };
    frames(6, 0.1f);
    // The first call comes after 0.1 s and sets the interval to 0.2 s, so 0.3 and 0.5 s follow.
    // Six frames end at 0.6 s, before the next one at 0.7 s.
    EXPECT_EQ(ticker->calls.size(), 3u) << "at 0.1, 0.3 and 0.5 s";
}

TEST_F(SchedulerTest, FunctionScheduledDuringTheFrameStartsNextFrame)
{
    Ticker* late = Ticker::create();
    scene->addChild(late);
    ticker->schedule(&Ticker::tick, 0);
    ticker->onTick = [&] {
        // Schedules `late` once; in the second frame it is already registered and is left alone.
        if (!late->isScheduled(&Ticker::tick))
            late->schedule(&Ticker::tick, 0);
    };
    frames(1, 0.1f);
    EXPECT_TRUE(late->calls.empty());
    frames(1, 0.1f);
    EXPECT_EQ(late->calls.size(), 1u);
}

TEST_F(SchedulerTest, CallThatRemovesItsNodeIsSafe)
{
    // Counted in the test, because the ticker and its own list are gone by the time of the check.
    int calls = 0;
    ticker->schedule(&Ticker::tick, 0);
    ticker->onTick = [&] {
        ++calls;
        ticker->removeFromParent(); // the last reference: it dies after the call
    };
    frames(2, 0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(SchedulerTest, OffStageNodePausesAndResumesWithItsClock)
{
    // Keeps the ticker alive while it has no parent; the release at the end balances this.
    ticker->retain();
    ticker->schedule(&Ticker::tick, 0.3f);
    frames(2, 0.1f);
    // Without clean-up the schedule stays and merely pauses, holding its clock at 0.2 s.
    ticker->removeFromParentAndCleanup(false);
    frames(5, 0.1f);
    EXPECT_TRUE(ticker->calls.empty()) << "nothing runs off stage";
    scene->addChild(ticker);
    // 0.2 s from before plus this 0.1 s reaches the interval; the 0.5 s spent off stage are left
    // out.
    frames(1, 0.1f);
    ASSERT_EQ(ticker->calls.size(), 1u);
    EXPECT_NEAR(ticker->calls[0], 0.3f, 1e-4) << "off-stage time does not count";
    ticker->removeFromParent(); // with clean-up: unscheduled
    EXPECT_FALSE(ticker->isScheduled(&Ticker::tick));
    ticker->release();
}

TEST_F(SchedulerTest, PausedRunnerAndStoppedLoopAccumulateNothing)
{
    ticker->schedule(&Ticker::tick, 0);
    runner().pause();
    frames(2, 0.1f);
    runner().resume();
    runner().stopAnimation();
    frames(2, 0.1f);
    runner().startAnimation();
    EXPECT_TRUE(ticker->calls.empty());
    frames(1, 0.1f);
    // One call with a single frame's 0.1 s: the four frames while paused or stopped left no time
    // to catch up on.
    EXPECT_EQ(ticker->calls, (std::vector<float>{0.1f}));
}

} // namespace
