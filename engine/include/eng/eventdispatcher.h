// Delivers touches, keys and custom events to the registered listeners.
#pragma once

#include "eng/events.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

/// Listeners are asked in this order: fixed priorities below 0 (lowest
/// first), then node listeners from the top of the running scene down (the
/// reverse of drawing order across the whole tree; several listeners of one
/// node in order of registration), then fixed priorities above 0 (lowest
/// first). Equal fixed priorities go in order of registration; 0 is reserved.
///
/// Listeners added or removed during a dispatch are safe: a dispatch asks the
/// listeners registered when it began, minus those removed since. Each
/// listener and its node are kept alive while their handler runs.
class EventDispatcher {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    ~EventDispatcher();

    /// Registers for `owner` (not retained; its destruction unregisters).
    void addListener(EventListener* listener, Node* owner);
    /// Registers with a fixed priority; never paused.
    void addListener(EventListener* listener, int fixedPriority);
    /// Does nothing when the listener is not registered.
    void removeListener(EventListener* listener);
    void removeListenersForNode(const Node* owner);
    /// Also forgets the touches that are down.
    void removeAllListeners();

    /// A touch at `location` in design coordinates. A Began for an id that
    /// is already down cancels the old touch first; other phases for an
    /// unknown id are ignored.
    void dispatchTouch(TouchPhase phase, int id, Vec2 location);
    void dispatchKey(int keyCode, bool pressed);
    void dispatchCustom(const std::string& name, void* userData = nullptr);

    /// Touches currently down.
    size_t activeTouchCount() const { return touches_.size(); }
    /// How many touches have begun so far: a mark of this moment.
    unsigned long touchesBegun() const { return begun_; }
    /// Whether a touch that began before `mark` (touchesBegun() then) is still down.
    bool isTouchDownBefore(unsigned long mark) const;

private:
    struct ActiveTouch {
        Touch touch;
        std::vector<EventListener*> claimers; // retained
        unsigned long number;                 // touchesBegun() before it began
    };

    void collect(Event::Type type, std::vector<EventListener*>& out) const;
    void collectNodes(Node* node, Event::Type type, std::vector<EventListener*>& out) const;
    void collectOwned(const Node* node, Event::Type type, std::vector<EventListener*>& out) const;
    static bool isLive(const EventListener* listener);
    void unregister(EventListener* listener);
    void beginTouch(int id, Vec2 location);
    void continueTouch(TouchPhase phase, size_t index, Vec2 location);

    std::vector<EventListener*> fixed_;                                   // retained, by priority
    std::unordered_map<const Node*, std::vector<EventListener*>> byNode_; // retained
    std::vector<ActiveTouch> touches_;
    unsigned long begun_ = 0;
};

} // namespace eng
