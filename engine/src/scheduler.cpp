// The scheduler. Removed entries are only marked; the lists are compacted
// after each update, so removal is cheap, nothing moves under a running call
// and nothing allocates in a steady frame.
#include "eng/scheduler.h"

#include "eng/node.h"

#include <algorithm>
#include <cassert>

namespace eng {

namespace {

// Frame times add up in float; this keeps "0.1 s after six 1/60 s frames"
// from slipping to the seventh frame.
constexpr float kTimeSlack = 1e-5f;

template <class Entry>
bool byPriority(int priority, const Entry& e)
{
    return priority < e.priority;
}

} // namespace

void Scheduler::scheduleUpdate(Updatable* target, int priority, bool paused)
{
    assert(target && "scheduleUpdate: null target");
    assert(!isUpdateScheduled(target) && "scheduleUpdate: already registered");
    if (updating_) {
        // Nothing may move under the running loop: sorted in after the update.
        updates_.push_back(UpdateEntry{target, priority, paused, frame_ + 1});
        hasGaps_ = true;
        return;
    }
    const auto at = std::upper_bound(updates_.begin(), updates_.end(), priority, byPriority<UpdateEntry>);
    updates_.insert(at, UpdateEntry{target, priority, paused, frame_});
}

void Scheduler::unscheduleUpdate(Updatable* target)
{
    if (UpdateEntry* entry = findUpdate(target)) {
        entry->target = nullptr;
        hasGaps_ = true;
    }
}

bool Scheduler::isUpdateScheduled(const Updatable* target) const
{
    return std::any_of(updates_.begin(), updates_.end(), [target](const UpdateEntry& e) { return e.target == target; });
}

void Scheduler::pauseUpdate(Updatable* target)
{
    if (UpdateEntry* entry = findUpdate(target))
        entry->paused = true;
}

void Scheduler::resumeUpdate(Updatable* target)
{
    if (UpdateEntry* entry = findUpdate(target))
        entry->paused = false;
}

Scheduler::UpdateEntry* Scheduler::findUpdate(const Updatable* target)
{
    const auto it =
        std::find_if(updates_.begin(), updates_.end(), [target](const UpdateEntry& e) { return e.target == target; });
    return it == updates_.end() || !target ? nullptr : &*it;
}

void Scheduler::schedule(Node* target, NodeMethod method, float interval)
{
    assert(target && method && "schedule: null target or method");
    if (auto* timer = const_cast<Timer*>(findTimer(target, method))) {
        timer->interval = interval;
        return;
    }
    auto [it, added] = slotOf_.try_emplace(target, slots_.size());
    if (added)
        slots_.push_back(NodeTimers{target, {}, false});
    slots_[it->second].timers.push_back(Timer{method, interval, 0, nextRunFrame()});
}

void Scheduler::unschedule(Node* target, NodeMethod method)
{
    auto* timer = const_cast<Timer*>(findTimer(target, method));
    if (!timer)
        return;
    timer->method = nullptr;
    NodeTimers& slot = slots_[slotOf_.at(target)];
    slot.hasGaps = true;
    hasGaps_ = true;
}

bool Scheduler::isScheduled(const Node* target, NodeMethod method) const
{
    return findTimer(target, method) != nullptr;
}

const Scheduler::Timer* Scheduler::findTimer(const Node* target, NodeMethod method) const
{
    const auto it = slotOf_.find(target);
    if (it == slotOf_.end() || !method)
        return nullptr;
    for (const Timer& timer : slots_[it->second].timers)
        if (timer.method == method)
            return &timer;
    return nullptr;
}

void Scheduler::unscheduleAllForNode(const Node* target)
{
    const auto it = slotOf_.find(target);
    if (it == slotOf_.end())
        return;
    // The node may be dying: forget it now, drop its timers at the next compaction.
    slots_[it->second].target = nullptr;
    slotOf_.erase(it);
    hasGaps_ = true;
}

void Scheduler::update(float dt)
{
    assert(!updating_ && "Scheduler::update is not re-entrant");
    ++frame_;
    updating_ = true;
    runUpdates(dt);
    runTimers(dt);
    updating_ = false;
    compact();
}

void Scheduler::runUpdates(float dt)
{
    // Indexes, not iterators: a call may register more targets.
    for (size_t i = 0; i < updates_.size(); ++i) {
        const UpdateEntry entry = updates_[i];
        if (entry.target && !entry.paused && entry.firstFrame <= frame_)
            entry.target->update(dt);
    }
}

void Scheduler::runTimers(float dt)
{
    for (size_t s = 0; s < slots_.size(); ++s) {
        Node* target = slots_[s].target;
        if (!target || !target->isRunning())
            continue;
        KeepAlive keep(target);
        for (size_t i = 0; i < slots_[s].timers.size(); ++i)
            tick(s, i, dt);
    }
}

void Scheduler::tick(size_t slot, size_t index, float dt)
{
    Node* target = slots_[slot].target; // null once an earlier call unscheduled them all
    Timer& timer = slots_[slot].timers[index];
    if (!target || !timer.method || timer.firstFrame > frame_)
        return;
    timer.elapsed += dt;
    if (timer.elapsed + kTimeSlack < timer.interval)
        return;
    const float sincePrevious = timer.elapsed;
    const NodeMethod method = timer.method;
    timer.elapsed = 0; // before the call, which may reschedule or unschedule it
    (target->*method)(sincePrevious);
}

void Scheduler::compact()
{
    if (!hasGaps_)
        return;
    hasGaps_ = false;
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const UpdateEntry& e) { return !e.target; }),
                   updates_.end());
    // Stable insertion of late registrations, without a sort buffer.
    for (auto it = updates_.begin(); it != updates_.end(); ++it)
        std::rotate(std::upper_bound(updates_.begin(), it, it->priority, byPriority<UpdateEntry>), it, it + 1);
    for (NodeTimers& slot : slots_) {
        compactSlot(slot);
        if (slot.target && slot.timers.empty()) {
            slotOf_.erase(slot.target);
            slot.target = nullptr;
        }
    }
    slots_.erase(std::remove_if(slots_.begin(), slots_.end(), [](const NodeTimers& s) { return !s.target; }),
                 slots_.end());
    for (size_t i = 0; i < slots_.size(); ++i)
        slotOf_[slots_[i].target] = i;
}

void Scheduler::compactSlot(NodeTimers& slot)
{
    if (!slot.hasGaps)
        return;
    slot.hasGaps = false;
    slot.timers.erase(std::remove_if(slot.timers.begin(), slot.timers.end(), [](const Timer& t) { return !t.method; }),
                      slot.timers.end());
}

void Scheduler::clear()
{
    assert(!updating_ && "Scheduler::clear during an update");
    updates_.clear();
    slots_.clear();
    slotOf_.clear();
    hasGaps_ = false;
}

} // namespace eng
