// The timer manager: carry-over of surplus time, changes made from inside
// onTime, and ticks that allocate nothing once the due list is big enough.
#include <gtest/gtest.h>

#include "timermgr.h"

#include "eng/scenerunner.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <new>
#include <optional>
#include <vector>

namespace {
std::atomic<long> allocations{0};
}

// Out of line, so the compiler does not pair malloc with delete and warn.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept
{
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

/// Records the ids it is called with; `react` runs inside onTime.
class Probe : public TimeCallback {
public:
    void onTime(int id) override
    {
        fired.push_back(id);
        if (react)
            react(id);
    }
    std::vector<int> fired;
    std::function<void(int)> react;
};

/// Counts into a counter that outlives it, so a call after its death shows.
class Counter : public TimeCallback {
public:
    explicit Counter(int& calls) : Calls_(calls) {}
    void onTime(int) override { ++Calls_; }

private:
    int& Calls_;
};

class TimerMgrTest : public ::testing::Test {
protected:
    CTimerMgr* mgr = CTimerMgr::Instance();
};

TEST_F(TimerMgrTest, RegistersForTheFrameUpdate)
{
    EXPECT_TRUE(eng::SceneRunner::instance().getScheduler().isUpdateScheduled(mgr));
    Probe p;
    mgr->addTimer(&p, 3, 0.5f);
    mgr->update(0.5f);
    EXPECT_EQ(p.fired, std::vector<int>{3});
}

TEST(TimerParam, SurplusCarriesOver)
{
    struct Case {
        float interval;
        std::vector<float> ticks;
        std::vector<bool> due;
        std::vector<float> elapsed;
    };
    const Case cases[] = {
        {1.0f, {0.75f, 0.75f, 0.75f, 0.75f}, {false, true, true, true}, {0.75f, 0.5f, 0.25f, 0.0f}},
        {1.0f, {3.5f, 0.0f, 0.0f, 0.0f}, {true, true, true, false}, {2.5f, 1.5f, 0.5f, 0.5f}},
        {0.2f, {0.2f, 0.2f}, {true, true}, {0.0f, 0.0f}},
        {0.0f, {0.0f, 0.0f}, {true, true}, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        CTimerMgr::TimerParam timer{7, c.interval, 0.0f};
        for (size_t i = 0; i < c.ticks.size(); ++i) {
            EXPECT_EQ(timer.Trigger(c.ticks[i]), c.due[i]) << "interval " << c.interval << ", tick " << i;
            EXPECT_FLOAT_EQ(timer.elapsed, c.elapsed[i]) << "interval " << c.interval << ", tick " << i;
        }
    }
}

TEST(TimerParam, NotANumberIsNeverDue)
{
    CTimerMgr::TimerParam timer{0, 1.0f, 0.0f};
    EXPECT_FALSE(timer.Trigger(std::nanf("")));
}

TEST_F(TimerMgrTest, LongTickFiresOncePerTickUntilCaughtUp)
{
    Probe p;
    mgr->addTimer(&p, 1, 1.0f);
    mgr->tick(3.5f);
    EXPECT_EQ(p.fired.size(), 1u);
    for (int i = 0; i < 3; ++i)
        mgr->tick(0.0f);
    EXPECT_EQ(p.fired.size(), 3u);
}

TEST_F(TimerMgrTest, DeletingItselfStillCallsTheOtherTimerDueThisTick)
{
    Probe p;
    p.react = [&](int) { CTimerMgr::Instance()->delTimer(&p); };
    mgr->addTimer(&p, 1, 0.1f);
    mgr->addTimer(&p, 2, 0.1f);
    mgr->tick(0.1f);
    EXPECT_EQ(p.fired, (std::vector<int>{1, 2}));
    mgr->tick(0.1f);
    EXPECT_EQ(p.fired.size(), 2u) << "no calls from the next tick on";
}

TEST_F(TimerMgrTest, TimerAddedInsideOnTimeCountsFromTheNextTick)
{
    Probe p, late;
    p.react = [&](int) { CTimerMgr::Instance()->addTimer(&late, 9, 0.0f); };
    mgr->addTimer(&p, 1, 1.0f);
    mgr->tick(1.0f);
    EXPECT_TRUE(late.fired.empty());
    mgr->tick(0.0f);
    EXPECT_EQ(late.fired, std::vector<int>{9});
    mgr->delTimer(&p);
}

TEST_F(TimerMgrTest, SameIdTimersAreIndependentAndDeletedFirstOnly)
{
    Probe p;
    mgr->addTimer(&p, 4, 1.0f);
    mgr->addTimer(&p, 4, 0.5f);
    mgr->tick(0.5f);
    EXPECT_EQ(p.fired, std::vector<int>{4}) << "only the 0.5 s timer is due";
    mgr->delTimer(&p, 4);
    mgr->tick(0.5f);
    EXPECT_EQ(p.fired, (std::vector<int>{4, 4})) << "the 0.5 s timer is left";
    mgr->delTimer(&p, 99);
    mgr->delTimer(&p, 4);
    mgr->tick(5.0f);
    EXPECT_EQ(p.fired.size(), 2u);
}

TEST_F(TimerMgrTest, DestroyedCallbackIsNeverCalledAgain)
{
    Probe survivor;
    mgr->addTimer(&survivor, 1, 0.0f);
    {
        Probe gone;
        mgr->addTimer(&gone, 2, 0.0f);
    }
    mgr->tick(0.0f); // would call into freed memory if the destructor left it registered
    EXPECT_EQ(survivor.fired, std::vector<int>{1});
}

TEST_F(TimerMgrTest, CallbackDestroyedEarlierInTheDispatchIsNotCalled)
{
    // Members lie in address order, so the scan meets the killer first; the
    // victim's storage stays valid, so a wrong call counts (or aborts).
    int victimCalls = 0;
    // Built in place, so no path sees the optional without its value before the reset.
    struct Stage {
        Probe killer;
        std::optional<Counter> victim;
    } stage{{}, std::optional<Counter>(std::in_place, victimCalls)};
    ASSERT_TRUE(std::less<TimeCallback*>()(&stage.killer, &*stage.victim));
    stage.killer.react = [&](int) { stage.victim.reset(); };
    mgr->addTimer(&stage.killer, 1, 0.0f);
    mgr->addTimer(&*stage.victim, 2, 0.0f);
    mgr->tick(0.0f);
    EXPECT_EQ(stage.killer.fired, std::vector<int>{1});
    EXPECT_EQ(victimCalls, 0);
}

TEST_F(TimerMgrTest, TickAllocatesOnlyToGrowTheDueList)
{
    Probe a, b;
    a.fired.reserve(101);
    b.fired.reserve(101);
    mgr->addTimer(&a, 1, 0.0f);
    mgr->addTimer(&b, 2, 0.0f);
    mgr->tick(0.0f); // grows the due list to two
    const long before = allocations.load();
    for (int i = 0; i < 100; ++i)
        mgr->tick(0.0f);
    EXPECT_EQ(allocations.load(), before);
    EXPECT_EQ(a.fired.size(), 101u);
}

} // namespace
