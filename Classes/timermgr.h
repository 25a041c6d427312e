// Repeating timers with integer ids for game objects that are not nodes,
// driven once per frame by the engine's scheduler.
#pragma once

#include "eng/ref.h"
#include "eng/scheduler.h"

#include <map>
#include <utility>
#include <vector>

/// Base of every object that receives timers; its timers go when it does, and
/// so do its calls still due in a dispatch under way.
class TimeCallback {
public:
    virtual ~TimeCallback();
    virtual void onTime(int id) = 0;
};

class CTimerMgr : public eng::Ref, public eng::Updatable {
public:
    struct TimerParam {
        int id;
        float interval;
        float elapsed;

        /// Advances by `dt`; true when due, keeping the surplus for later ticks.
        bool Trigger(float dt);
    };

    static CTimerMgr* Instance();

    /// A further, independent timer, even when the callback already has this id.
    void addTimer(TimeCallback* callback, int id, float interval);
    /// Forgets the callback and all its timers.
    void delTimer(TimeCallback* callback);
    /// Removes the callback's first timer with this id.
    void delTimer(TimeCallback* callback, int id);

    void update(float dt) override;
    /// Advances every timer, then calls the due ones: a call may add or delete
    /// timers, which counts from the next tick.
    virtual void tick(float dt);

    CTimerMgr(const CTimerMgr&) = delete;
    CTimerMgr& operator=(const CTimerMgr&) = delete;
    ~CTimerMgr() override;

private:
    friend class TimeCallback;

    CTimerMgr();
    /// delTimer, and no call left in the due list: the object is being destroyed.
    void Forget(TimeCallback* callback);

    std::map<TimeCallback*, std::vector<TimerParam>> Timers_;
    // Emptied, never freed, at each tick: a tick allocates only to grow it. A
    // null callback is one destroyed during the dispatch.
    std::vector<std::pair<TimeCallback*, int>> Due_;
};
