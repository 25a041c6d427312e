// The node tree: ordering, lifecycle, transforms and the hand-off of actions,
// schedules and listeners to the runner's managers.
#include "eng/node.h"

#include "eng/actions.h"
#include "eng/scenerunner.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace eng {

namespace {

// Keeps the tree that visit() draws and that onEnter(), onExit() and cleanup() walk. children_
// stays sorted by z-order, so adding and reordering both go through insertChild(). Actions,
// schedules and listeners live in the runner's managers under the node's address: cleanup() drops
// the first two, the destructor all three. World transforms are not stored but multiplied up the
// parent chain on demand.
ActionManager& actionManager()
{
    return SceneRunner::instance().getActionManager();
}
Scheduler& scheduler()
{
    return SceneRunner::instance().getScheduler();
}

} // namespace

Node* Node::create()
{
    auto* node = new Node;
    return autoreleasedOrNull(node, node->init());
}

Node::~Node()
{
    // A child retained elsewhere can outlive this node, so its link back is cleared.
    for (Node* child : children_)
        child->parent_ = nullptr;
    // The managers refer to the node by address, so their entries must go before the memory does.
    actionManager().removeAllActionsFromTarget(this);
    scheduler().unscheduleAllForNode(this);
    SceneRunner::instance().getEventDispatcher().removeListenersForNode(this);
}

void Node::addChild(Node* child)
{
    assert(child && "addChild: null child");
    addChild(child, child->localZOrder_);
}

void Node::addChild(Node* child, int localZOrder)
{
    assert(child && "addChild: null child");
    assert(!child->parent_ && "addChild: the child already has a parent");
    assert(child != this && "addChild: a node cannot be its own child");
    insertChild(child, localZOrder);
    // The child is in the list and knows its parent before onEnter() runs, so its hook can use
    // both.
    child->parent_ = this;
    if (running_)
        child->onEnter();
}

void Node::addChild(Node* child, int localZOrder, int tag)
{
    assert(child && "addChild: null child");
    child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name)
{
    assert(child && "addChild: null child");
    child->name_ = name;
    addChild(child, localZOrder);
}

// After every child of the same or lower z: arrival order within a z-order.
void Node::insertChild(Node* child, int localZOrder)
{
    child->localZOrder_ = localZOrder;
    // Adding z 0 to children at -1, 0, 0, 2 puts the new one just before the 2.
    const auto at = std::upper_bound(children_.begin(), children_.end(), localZOrder,
                                     [](int z, const Node* n) { return z < n->localZOrder_; });
    children_.insert(static_cast<size_t>(at - children_.begin()), child);
}

void Node::removeChild(Node* child, bool cleanup)
{
    // A node that is not a child here gives a negative index, and the call does nothing.
    const auto index = children_.indexOf(child);
    if (index >= 0)
        detachChild(static_cast<size_t>(index), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup)
{
    // The size is read afresh each time, as an exit hook may add or remove children during the
    // loop.
    while (!children_.empty())
        detachChild(children_.size() - 1, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (parent_)
        parent_->removeChild(this, cleanup);
}

void Node::detachChild(size_t index, bool cleanup)
{
    Node* child = children_[index];
    // Erasing gives up the list's reference, which may be the last one, and a hook may already
    // have done so.
    KeepAlive keep(child);
    // Exit and cleanup run while the child still has its parent, so its hooks can reach the tree
    // above.
    if (child->running_)
        child->onExit();
    if (cleanup)
        child->cleanup();
    // onExit may have reordered or removed children already.
    const auto now = children_.indexOf(child);
    // A hook has already removed the child, so there is nothing left to unlink.
    if (now < 0)
        return;
    child->parent_ = nullptr;
    children_.erase(static_cast<size_t>(now));
}

void Node::reorderChild(Node* child, int localZOrder)
{
    const auto index = children_.indexOf(child);
    assert(index >= 0 && "reorderChild: not a child of this node");
    // The child is briefly out of the list, which holds a reference to it. Moving it this way runs
    // no exit or enter hook.
    KeepAlive keep(child);
    children_.erase(static_cast<size_t>(index));
    insertChild(child, localZOrder);
}

void Node::setLocalZOrder(int z)
{
    // The parent has to move the node in its sorted list; setting the field alone would break the
    // order that insertChild() and visit() rely on.
    if (parent_)
        parent_->reorderChild(this, z);
    else
        localZOrder_ = z;
}

Node* Node::getChildByTag(int tag) const
{
    // Looks at direct children only and returns the first match in z-order.
    for (Node* child : children_)
        if (child->tag_ == tag)
            return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const
{
    for (Node* child : children_)
        if (child->name_ == name)
            return child;
    return nullptr;
}

AffineTransform Node::nodeToParentTransform() const
{
    // rotation_ is in degrees: 90 becomes about 1.571. With y pointing up, the signs below turn
    // positive angles clockwise.
    const float radians = rotation_ * 3.14159265358979f / 180;
    const float cosR = std::cos(radians), sinR = std::sin(radians);
    AffineTransform t{cosR * scaleX_, -sinR * scaleX_, sinR * scaleY_, cosR * scaleY_, 0, 0};
    const Vec2 anchor{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    // The translation is chosen so that the anchor lands on position_. For size 100 by 50, anchor
    // 0.5, 0.5, scale 2 and position 200, 200, the scaled anchor is 100, 50, so tx is 100 and ty
    // is 150.
    const Vec2 shifted = t.apply(anchor);
    t.tx = position_.x - shifted.x;
    t.ty = position_.y - shifted.y;
    return t;
}

AffineTransform Node::nodeToWorldTransform() const
{
    AffineTransform t = nodeToParentTransform();
    // Each parent multiplies on the left, so its transform applies after those of the nodes below
    // it.
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->nodeToParentTransform() * t;
    return t;
}

AffineTransform Node::worldToNodeTransform() const
{
    return nodeToWorldTransform().inverted();
}

Vec2 Node::convertToNodeSpace(Vec2 world) const
{
    return worldToNodeTransform().apply(world);
}

Vec2 Node::convertToWorldSpace(Vec2 local) const
{
    return nodeToWorldTransform().apply(local);
}

Rect Node::getBoundingBox() const
{
    // The box is in the parent's space. All four corners are needed because rotation can make any
    // of them the extreme: 100 by 50 turned by 90 degrees gives a box 50 wide and 100 high.
    const AffineTransform t = nodeToParentTransform();
    const Vec2 corners[] = {t.apply({0, 0}), t.apply({contentSize_.width, 0}), t.apply({0, contentSize_.height}),
                            t.apply({contentSize_.width, contentSize_.height})};
    Vec2 lo = corners[0], hi = corners[0];
    for (const Vec2& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Children are walked by index: an enter or exit hook may change the list.
void Node::onEnter()
{
    // Set before the walk, so a child added by a hook enters at once through addChild(), and the
    // test below keeps it from entering twice.
    running_ = true;
    for (size_t i = 0; i < children_.size(); ++i)
        if (!children_[i]->running_)
            children_[i]->onEnter();
}

void Node::onExit()
{
    // Cleared first, so a child added by an exit hook is not entered.
    running_ = false;
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->running_)
            children_[i]->onExit();
}

void Node::cleanup()
{
    // Listeners stay registered; they fall silent while the node is off stage and go with the
    // destructor.
    stopAllActions();
    unscheduleAll();
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->cleanup();
}

Action* Node::runAction(Action* action)
{
    if (action)
        actionManager().addAction(action, this);
    return action;
}

void Node::stopAction(Action* action)
{
    // The target check keeps one node from stopping another node's action.
    if (action && action->getTarget() == this)
        actionManager().removeAction(action);
}

void Node::stopAllActions()
{
    actionManager().removeAllActionsFromTarget(this);
}

size_t Node::getNumberOfRunningActions() const
{
    return actionManager().getNumberOfRunningActionsInTarget(this);
}

void Node::scheduleMethod(Scheduler::NodeMethod method, float interval)
{
    scheduler().schedule(this, method, interval);
}

void Node::unscheduleMethod(Scheduler::NodeMethod method)
{
    scheduler().unschedule(this, method);
}

bool Node::isMethodScheduled(Scheduler::NodeMethod method) const
{
    return scheduler().isScheduled(this, method);
}

void Node::unscheduleAll()
{
    scheduler().unscheduleAllForNode(this);
}

// A plain node draws nothing itself but still places its children through visit().
void Node::draw(Renderer&, const AffineTransform&) {}

void Node::visit(Renderer& renderer, const AffineTransform& parentWorld)
{
    // Hiding a node hides its whole subtree, since the children are reached only from here.
    if (!visible_)
        return;
    const AffineTransform world = parentWorld * nodeToParentTransform();
    size_t i = 0;
    // Relies on the sorted list: with children at -2, 0 and 3, the order is -2, the node itself,
    // 0, 3. collectNodes() in the event dispatcher walks the exact reverse, so the two must change
    // together.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < children_.size(); ++i)
        children_[i]->visit(renderer, world);
}

} // namespace eng
