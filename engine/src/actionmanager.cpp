// The action manager. Removed actions are only marked; the lists are
// compacted after each update, so a call-back can stop anything at any time
// and a steady frame allocates nothing.
#include "eng/actionmanager.h"

#include "eng/actions.h"
#include "eng/node.h"

#include <algorithm>
#include <cassert>

namespace eng {

// Runs actions on nodes, with one slot per node holding its entries in the order added, and a map
// from node to slot index. Each update steps the entries of running nodes; an action that ends or
// is removed leaves a null entry behind, and compact closes these gaps when the update is over.
// Positions therefore hold still while call-backs run. The manager owns one reference to every
// action it lists, taken in addAction and given up in removeEntry.
ActionManager::~ActionManager()
{
    clear();
}

void ActionManager::addAction(Action* action, Node* target)
{
    assert(action && target && "addAction: null action or target");
    assert(!action->isRunning() && "addAction: the action already runs on a node");
    action->retain();
    action->startWithTarget(target);
    auto [it, added] = slotOf_.try_emplace(target, slots_.size());
    if (added)
        slots_.push_back(Slot{target, {}, false});
    // An action added during an update waits for the next one. While frame 7 runs it gets first
    // frame 8, which stepEntry skips until then; added between updates it gets 7, and frame 8
    // steps it.
    slots_[it->second].entries.push_back(Entry{action, updating_ ? frame_ + 1 : frame_});
}

void ActionManager::removeAction(Action* action)
{
    // A stopped action has a null target, which is never a key here. An action inside a sequence
    // has a target but no entry of its own, so the loop below finds nothing to remove.
    const auto it = action ? slotOf_.find(action->getTarget()) : slotOf_.end();
    if (it == slotOf_.end())
        return;
    Slot& slot = slots_[it->second];
    for (size_t i = 0; i < slot.entries.size(); ++i)
        if (slot.entries[i].action == action)
            return removeEntry(slot, i);
}

void ActionManager::removeAllActionsFromTarget(const Node* target)
{
    const auto it = slotOf_.find(target);
    if (it == slotOf_.end())
        return;
    Slot& slot = slots_[it->second];
    // The node may be dying: forget it now, drop the slot at the next compaction.
    slot.target = nullptr;
    // With the mapping gone, an action added to this node from here on gets a fresh slot instead
    // of joining the one being emptied.
    slotOf_.erase(it);
    for (size_t i = 0; i < slot.entries.size(); ++i)
        if (slot.entries[i].action)
            removeEntry(slot, i);
}

void ActionManager::removeEntry(Slot& slot, size_t index)
{
    Action* action = slot.entries[index].action;
    // The entry is emptied before stop and release, which may run code that calls back into the
    // manager and must not find this action again.
    slot.entries[index].action = nullptr;
    slot.hasGaps = true;
    hasGaps_ = true;
    action->stop();
    action->release();
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    const auto it = slotOf_.find(target);
    if (it == slotOf_.end())
        return 0;
    const auto& entries = slots_[it->second].entries;
    return static_cast<size_t>(
        std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return e.action != nullptr; }));
}

void ActionManager::update(float dt)
{
    assert(!updating_ && "ActionManager::update is not re-entrant");
    ++frame_;
    updating_ = true;
    // Indexes, not references: a call-back may add slots or actions.
    for (size_t s = 0; s < slots_.size(); ++s) {
        Node* target = slots_[s].target;
        if (!target || !target->isRunning())
            continue;
        // A call-back may drop the last other reference to the node; this one keeps it until its
        // entries have been stepped.
        KeepAlive keep(target);
        for (size_t i = 0; i < slots_[s].entries.size(); ++i)
            stepEntry(s, i, dt);
    }
    updating_ = false;
    compact();
}

void ActionManager::stepEntry(size_t slot, size_t index, float dt)
{
    // Copied, because the step can add entries or slots and so move the storage a reference would
    // point into.
    const Entry entry = slots_[slot].entries[index];
    if (!entry.action || entry.firstFrame > frame_ || !slots_[slot].target)
        return;
    // If the action is removed during its own step, the manager's reference goes at once; this one
    // lets the step return first.
    KeepAlive keep(entry.action);
    entry.action->step(dt);
    // The step may have stopped it, or all of the node's actions.
    Slot& now = slots_[slot];
    if (now.target && now.entries[index].action == entry.action && entry.action->isDone())
        removeEntry(now, index);
}

void ActionManager::compact()
{
    if (!hasGaps_)
        return;
    hasGaps_ = false;
    for (Slot& slot : slots_) {
        compactSlot(slot);
        if (slot.target && slot.entries.empty()) {
            slotOf_.erase(slot.target);
            slot.target = nullptr;
        }
    }
    slots_.erase(std::remove_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.target; }), slots_.end());
    // Dropping a slot shifts those after it: with nodes A, B and C at 0, 1 and 2, losing A puts B
    // at 0 and C at 1, so the indexes are written anew.
    for (size_t i = 0; i < slots_.size(); ++i)
        slotOf_[slots_[i].target] = i;
}

void ActionManager::compactSlot(Slot& slot)
{
    if (!slot.hasGaps)
        return;
    slot.hasGaps = false;
    slot.entries.erase(
        std::remove_if(slot.entries.begin(), slot.entries.end(), [](const Entry& e) { return !e.action; }),
        slot.entries.end());
}

void ActionManager::clear()
{
    assert(!updating_ && "ActionManager::clear during an update");
    for (Slot& slot : slots_)
        for (size_t i = 0; i < slot.entries.size(); ++i)
            if (slot.entries[i].action)
                removeEntry(slot, i);
    slots_.clear();
    slotOf_.clear();
    hasGaps_ = false;
}

} // namespace eng
