// The timer manager: a scan phase that only collects due timers, then a
// dispatch phase, so callbacks may change timers freely.
#include "timermgr.h"

#include "eng/scenerunner.h"

#include <algorithm>

TimeCallback::~TimeCallback()
{
    // The derived part is already destroyed here, so the pointer serves only as a map key and for
    // comparison.
    CTimerMgr::Instance()->Forget(this);
}

bool CTimerMgr::TimerParam::Trigger(float dt)
{
    elapsed += dt;
    // One call reports at most one firing: with interval 1 and dt 2.5 it returns true and keeps
    // 1.5, so the next tick is due again.
    if (!(elapsed >= interval))
        return false;
    elapsed -= interval;
    return true;
}

CTimerMgr* CTimerMgr::Instance()
{
    static CTimerMgr mgr;
    return &mgr;
}

CTimerMgr::CTimerMgr()
{
    eng::SceneRunner::instance().getScheduler().scheduleUpdate(this, 1, false);
}

CTimerMgr::~CTimerMgr()
{
    eng::SceneRunner::instance().getScheduler().unscheduleUpdate(this);
}

void CTimerMgr::addTimer(TimeCallback* callback, int id, float interval)
{
    Timers_[callback].push_back({id, interval, 0.0f});
}

void CTimerMgr::delTimer(TimeCallback* callback)
{
    Timers_.erase(callback);
}

void CTimerMgr::delTimer(TimeCallback* callback, int id)
{
    const auto found = Timers_.find(callback);
    if (found == Timers_.end())
        return;
    std::vector<TimerParam>& timers = found->second;
    const auto it = std::find_if(timers.begin(), timers.end(), [id](const TimerParam& t) { return t.id == id; });
    // The remaining timers keep their order. Removing the last one leaves an empty list under the
    // callback, which ticks pass over.
    if (it != timers.end())
        timers.erase(it);
}

// Due entries are nulled rather than erased, so the index and count of a dispatch under way stay
// valid.
void CTimerMgr::Forget(TimeCallback* callback)
{
    delTimer(callback);
    // A deleted timer's due call still comes, but never one into a dead object.
    for (auto& due : Due_)
        if (due.first == callback)
            due.first = nullptr;
}

void CTimerMgr::update(float dt)
{
    tick(dt);
}

void CTimerMgr::tick(float dt)
{
    Due_.clear();
    // Calls are collected in the map's pointer order, and for one callback in the order its timers
    // were added.
    for (auto& [callback, timers] : Timers_)
        for (TimerParam& timer : timers)
            if (timer.Trigger(dt))
                Due_.emplace_back(callback, timer.id);
    const size_t count = Due_.size();
    // Each entry is read just before its call, so one nulled by an earlier callback is skipped.
    for (size_t i = 0; i < count; ++i)
        if (TimeCallback* callback = Due_[i].first)
            callback->onTime(Due_[i].second);
}
