// Per-frame updates of any object, and repeating member functions of nodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace eng {

class Node;

/// Anything that wants the frame's time step once per frame.
class Updatable {
public:
    virtual ~Updatable() = default;
    virtual void update(float dt) = 0;
};

/// One frame's `update(dt)` runs, in this order: the updatables by priority
/// (lower first, equal priorities in order of registration; the runner's
/// action manager is one of them, at the lowest priority), then the nodes'
/// scheduled functions in the order they were first scheduled.
///
/// Whatever is scheduled during an update first runs in the next frame.
/// Anything may be unscheduled at any time, also from inside its own call.
/// A node's functions run only while the node is on stage (running).
class Scheduler {
public:
    /// A node's member function taking the time since its previous call.
    using NodeMethod = void (Node::*)(float);

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Registers `target` for a call every frame. It must not be registered yet.
    /// The target is not owned; unregister it before it dies.
    void scheduleUpdate(Updatable* target, int priority, bool paused);
    /// Does nothing when `target` is not registered.
    void unscheduleUpdate(Updatable* target);
    bool isUpdateScheduled(const Updatable* target) const;
    void pauseUpdate(Updatable* target);
    void resumeUpdate(Updatable* target);

    /// Calls `method` on `target` every `interval` seconds (0: every frame),
    /// passing the time since the previous call (or since scheduling). One
    /// call per frame at most: a long frame gives one call with a long time.
    /// Scheduling it again only changes the interval; its clock runs on.
    void schedule(Node* target, NodeMethod method, float interval);
    void unschedule(Node* target, NodeMethod method);
    bool isScheduled(const Node* target, NodeMethod method) const;
    void unscheduleAllForNode(const Node* target);

    void update(float dt);
    /// Forgets every registration (tests return to a clean state with it).
    void clear();

private:
    struct UpdateEntry {
        Updatable* target; // null once unscheduled
        int priority;
        bool paused;
        uint64_t firstFrame;
    };
    struct Timer {
        NodeMethod method; // null once unscheduled
        float interval;
        float elapsed;
        uint64_t firstFrame;
    };
    struct NodeTimers {
        Node* target; // null once the node has no timers left
        std::vector<Timer> timers;
        bool hasGaps;
    };

    UpdateEntry* findUpdate(const Updatable* target);
    const Timer* findTimer(const Node* target, NodeMethod method) const;
    uint64_t nextRunFrame() const { return updating_ ? frame_ + 1 : frame_; }
    void runUpdates(float dt);
    void runTimers(float dt);
    void tick(size_t slot, size_t index, float dt);
    void compact();
    void compactSlot(NodeTimers& slot);

    std::vector<UpdateEntry> updates_;
    std::vector<NodeTimers> slots_;
    std::unordered_map<const Node*, size_t> slotOf_;
    uint64_t frame_ = 0;
    bool updating_ = false;
    bool hasGaps_ = false;
};

} // namespace eng
