// The event dispatcher. Every dispatch first collects the listeners to ask,
// each retained, and then checks before each call that the listener is still
// registered, enabled and (for a node's listener) on stage.
#include "eng/eventdispatcher.h"

#include "eng/node.h"
#include "eng/scenerunner.h"

#include <algorithm>
#include <cassert>

namespace eng {

namespace {

// Retains what it holds for the length of a dispatch.
class Snapshot {
public:
    // Plain pointers whose references are added by retainAll() or, in continueTouch(), taken over
    // from a finished touch.
    std::vector<EventListener*> listeners;

    // Call once, after the list is filled and before a handler runs: the destructor releases each
    // entry exactly once.
    void retainAll()
    {
        for (EventListener* l : listeners)
            l->retain();
    }
    ~Snapshot()
    {
        for (EventListener* l : listeners)
            l->release();
    }
};

// Keeps a listener and its node alive while its handler runs.
class Dispatching {
public:
    // The owner is read up front because a handler that removes its own listener clears owner_
    // through unregister().
    explicit Dispatching(EventListener* listener) : listener_(listener), owner_(listener->getOwner()) {}

private:
    KeepAlive listener_, owner_;
};

} // namespace

EventDispatcher::~EventDispatcher()
{
    removeAllListeners();
}

// Registers a listener that follows a node: it is asked in the node's place in the scene walk, and
// only while the node is running. The dispatcher takes one reference, which unregister() gives
// back.
void EventDispatcher::addListener(EventListener* listener, Node* owner)
{
    assert(listener && owner && "addListener: null listener or node");
    assert(!listener->registered_ && "addListener: the listener is registered already");
    // beginTouch() calls onTouchBegan without testing it for empty, so it has to be set before
    // registration.
    assert((listener->type_ != Event::Type::Touch || static_cast<TouchListener*>(listener)->onTouchBegan) &&
           "addListener: a touch listener needs onTouchBegan");
    listener->retain();
    listener->registered_ = true;
    listener->owner_ = owner;
    listener->fixedPriority_ = 0;
    byNode_[owner].push_back(listener);
}

// Registers a listener outside the scene walk: negative priorities are asked before the nodes'
// listeners, positive ones after them. Having no owner is what marks it as fixed in
// removeListener() and isLive().
void EventDispatcher::addListener(EventListener* listener, int fixedPriority)
{
    assert(listener && "addListener: null listener");
    assert(!listener->registered_ && "addListener: the listener is registered already");
    assert(fixedPriority != 0 && "addListener: fixed priority 0 is reserved for node listeners");
    assert((listener->type_ != Event::Type::Touch || static_cast<TouchListener*>(listener)->onTouchBegan) &&
           "addListener: a touch listener needs onTouchBegan");
    listener->retain();
    listener->registered_ = true;
    listener->owner_ = nullptr;
    listener->fixedPriority_ = fixedPriority;
    // upper_bound lands behind equal priorities, so those keep their order of arrival: adding 5 to
    // -1, 5, 8 puts the new one between 5 and 8.
    const auto at = std::upper_bound(fixed_.begin(), fixed_.end(), fixedPriority,
                                     [](int p, const EventListener* l) { return p < l->fixedPriority_; });
    fixed_.insert(at, listener);
}

void EventDispatcher::removeListener(EventListener* listener)
{
    if (!listener || !listener->registered_)
        return;
    if (listener->owner_) {
        auto& list = byNode_[listener->owner_];
        list.erase(std::find(list.begin(), list.end(), listener));
        // Dropping empty lists keeps byNode_ empty when no node listens, and collect() then skips
        // the scene walk.
        if (list.empty())
            byNode_.erase(listener->owner_);
    } else {
        fixed_.erase(std::find(fixed_.begin(), fixed_.end(), listener));
    }
    // Comes last because it clears owner_, which the lookup above needs, and may release the final
    // reference.
    unregister(listener);
}

// Node's destructor calls this, so the pointer serves only as a map key and is not followed.
void EventDispatcher::removeListenersForNode(const Node* owner)
{
    const auto it = byNode_.find(owner);
    if (it == byNode_.end())
        return;
    // The list leaves the map before the first release, since destroying a listener also destroys
    // what its handlers captured, and that may call back into the dispatcher.
    std::vector<EventListener*> list;
    list.swap(it->second);
    byNode_.erase(it);
    for (EventListener* listener : list)
        unregister(listener);
}

void EventDispatcher::removeAllListeners()
{
    std::vector<EventListener*> all;
    all.swap(fixed_);
    // Touches in progress are forgotten here; their claimers get no cancelled call.
    std::vector<ActiveTouch> touches;
    touches.swap(touches_);
    for (auto& entry : byNode_)
        all.insert(all.end(), entry.second.begin(), entry.second.end());
    byNode_.clear();
    for (EventListener* listener : all)
        unregister(listener);
    // A claim holds a reference apart from the registration's, so it is released separately.
    for (ActiveTouch& t : touches)
        for (EventListener* claimer : t.claimers)
            claimer->release();
}

void EventDispatcher::unregister(EventListener* listener)
{
    listener->registered_ = false;
    listener->owner_ = nullptr;
    // Must be the last use of the listener, as this may delete it.
    listener->release();
}

bool EventDispatcher::isLive(const EventListener* listener)
{
    // Tested again before each call, because an earlier handler in the same dispatch may have
    // removed or disabled the listener or taken its node off stage.
    return listener->registered_ && listener->enabled_ && (!listener->owner_ || listener->owner_->isRunning());
}

void EventDispatcher::collect(Event::Type type, std::vector<EventListener*>& out) const
{
    // Fixed priorities are never 0, so this splits them by sign: with -5, -1, 3 it points at 3.
    auto firstPositive = std::upper_bound(fixed_.begin(), fixed_.end(), 0,
                                          [](int p, const EventListener* l) { return p < l->fixedPriority_; });
    for (auto it = fixed_.begin(); it != firstPositive; ++it)
        if ((*it)->type_ == type)
            out.push_back(*it);
    if (!byNode_.empty())
        if (Node* scene = SceneRunner::instance().getRunningScene())
            collectNodes(scene, type, out);
    for (auto it = firstPositive; it != fixed_.end(); ++it)
        if ((*it)->type_ == type)
            out.push_back(*it);
}

// Reverse drawing order: children above the node (z >= 0) from the last,
// the node itself, then the children below it.
void EventDispatcher::collectNodes(Node* node, Event::Type type, std::vector<EventListener*>& out) const
{
    const auto& children = node->getChildren();
    // With children at z -1, 0 and 2 the walk asks 2, then 0, then the node, then -1, so what is
    // drawn on top is asked first.
    size_t i = children.size();
    for (; i > 0 && children[i - 1]->getLocalZOrder() >= 0; --i)
        collectNodes(children[i - 1], type, out);
    collectOwned(node, type, out);
    for (; i > 0; --i)
        collectNodes(children[i - 1], type, out);
}

void EventDispatcher::collectOwned(const Node* node, Event::Type type, std::vector<EventListener*>& out) const
{
    const auto it = byNode_.find(node);
    if (it == byNode_.end())
        return;
    // Several listeners of one node are asked in the order they were added.
    for (EventListener* listener : it->second)
        if (listener->type_ == type)
            out.push_back(listener);
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int id, Vec2 location)
{
    const auto it =
        std::find_if(touches_.begin(), touches_.end(), [id](const ActiveTouch& t) { return t.touch.id == id; });
    const auto index = static_cast<size_t>(it - touches_.begin());
    if (phase == TouchPhase::Began) {
        // A new Began for an id that is still tracked first cancels the old touch at its last
        // location, so the old claimers are not left waiting for an end.
        if (it != touches_.end())
            continueTouch(TouchPhase::Cancelled, index, it->touch.location);
        beginTouch(id, location);
    } else if (it != touches_.end()) {
        // Only claimed touches are stored, so moves and ends of an unclaimed one are dropped.
        continueTouch(phase, index, location);
    }
}

void EventDispatcher::beginTouch(int id, Vec2 location)
{
    Snapshot asked;
    collect(Event::Type::Touch, asked.listeners);
    asked.retainAll();
    // begun_ advances on each Began, claimed or not, so the numbers give the order of touches that
    // isTouchDownBefore() compares.
    ActiveTouch active{Touch{id, location, location, location}, {}, begun_++};
    Event event(Event::Type::Touch);
    for (EventListener* listener : asked.listeners) {
        if (!isLive(listener))
            continue;
        auto* touchListener = static_cast<TouchListener*>(listener);
        Dispatching hold(listener);
        // The handlers get a pointer to a local touch, which is good only during the call.
        if (!touchListener->onTouchBegan(&active.touch, &event))
            continue;
        // The claim's own reference outlasts the snapshot and is held until the touch ends, is
        // cancelled or is dropped by removeAllListeners().
        listener->retain();
        active.claimers.push_back(listener);
        // Swallowing stops the offer to later listeners; earlier ones that claimed without
        // swallowing keep their claim.
        if (touchListener->isSwallowTouches())
            break;
    }
    // Stored only after the handlers have run, so during them the touch is not yet in touches_.
    if (!active.claimers.empty())
        touches_.push_back(std::move(active));
}

void EventDispatcher::continueTouch(TouchPhase phase, size_t index, Vec2 location)
{
    Touch& stored = touches_[index].touch;
    stored.previousLocation = stored.location;
    stored.location = location;
    // Handlers may start or end other touches, so work on copies.
    Touch touch = stored;
    Snapshot claimers;
    claimers.listeners = touches_[index].claimers;
    // On an end or cancel the entry goes before the handlers run, and the snapshot's destructor
    // releases the claim's references. A move leaves the claim in place, so the snapshot needs
    // references of its own.
    if (phase != TouchPhase::Moved)
        touches_.erase(touches_.begin() + static_cast<std::ptrdiff_t>(index)); // its claims move to the snapshot
    else
        claimers.retainAll();
    Event event(Event::Type::Touch);
    for (EventListener* listener : claimers.listeners) {
        // A claimer that has been removed or disabled, or whose node left the stage, misses this
        // call, even if it is the end of the touch.
        if (!isLive(listener))
            continue;
        auto* touchListener = static_cast<TouchListener*>(listener);
        const auto& handler = phase == TouchPhase::Moved   ? touchListener->onTouchMoved
                              : phase == TouchPhase::Ended ? touchListener->onTouchEnded
                                                           : touchListener->onTouchCancelled;
        // The handler is a reference into the listener, so the listener has to outlive the call.
        Dispatching hold(listener);
        if (handler)
            handler(&touch, &event);
    }
}

// Looks at claimed touches still down. With numbers 3 and 7, a mark of 5 gives true and a mark of
// 3 gives false.
bool EventDispatcher::isTouchDownBefore(unsigned long mark) const
{
    return std::any_of(touches_.begin(), touches_.end(), [mark](const ActiveTouch& t) { return t.number < mark; });
}

// Unlike touches, keys have no claim or swallowing: each live keyboard listener is asked in turn.
void EventDispatcher::dispatchKey(int keyCode, bool pressed)
{
    Snapshot asked;
    collect(Event::Type::Keyboard, asked.listeners);
    asked.retainAll();
    Event event(Event::Type::Keyboard);
    for (EventListener* listener : asked.listeners) {
        if (!isLive(listener))
            continue;
        auto* keyListener = static_cast<KeyboardListener*>(listener);
        const auto& handler = pressed ? keyListener->onKeyPressed : keyListener->onKeyReleased;
        Dispatching hold(listener);
        if (handler)
            handler(keyCode, &event);
    }
}

void EventDispatcher::dispatchCustom(const std::string& name, void* userData)
{
    Snapshot asked;
    collect(Event::Type::Custom, asked.listeners);
    asked.retainAll();
    CustomEvent event(name, userData);
    for (EventListener* listener : asked.listeners) {
        auto* custom = static_cast<CustomListener*>(listener);
        // collect() filters by type alone, so the event's name is matched here.
        if (!isLive(listener) || custom->getEventName() != name)
            continue;
        Dispatching hold(listener);
        custom->invoke(&event);
    }
}

} // namespace eng
