// Runs every node's actions once per frame and stops them on request.
#pragma once

#include "eng/scheduler.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace eng {

class Action;
class Node;

/// Steps each node's actions in the order they were started, nodes in the
/// order they got their first action. A finished action is stopped and
/// dropped. Actions started during the update take their first step in the
/// next frame. Only nodes on stage (running) have their actions stepped.
/// Each stepped action and its node are kept alive for the step, so a
/// call-back may remove its node or stop any action.
class ActionManager : public Updatable {
public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;
    ~ActionManager() override;

    /// Starts `action` on `target` and holds a reference to it until it ends.
    void addAction(Action* action, Node* target);
    /// Stops one action; nothing happens when it is not running here.
    void removeAction(Action* action);
    void removeAllActionsFromTarget(const Node* target);
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void update(float dt) override;
    /// Stops and drops every action.
    void clear();

private:
    struct Entry {
        Action* action; // null once removed
        uint64_t firstFrame;
    };
    struct Slot {
        Node* target; // null once the node has no actions left
        std::vector<Entry> entries;
        bool hasGaps;
    };

    void stepEntry(size_t slot, size_t index, float dt);
    void removeEntry(Slot& slot, size_t index);
    void compact();
    void compactSlot(Slot& slot);

    std::vector<Slot> slots_;
    std::unordered_map<const Node*, size_t> slotOf_;
    uint64_t frame_ = 0;
    bool updating_ = false;
    bool hasGaps_ = false;
};

} // namespace eng
