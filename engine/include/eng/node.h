// The scene graph's element: a transformable node with ordered children,
// lifecycle hooks, actions and scheduled member functions.
#pragma once

#include "eng/geometry.h"
#include "eng/ref.h"
#include "eng/scheduler.h"
#include "eng/vector.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace eng {

class Action;
class Renderer;

/// A node is "running" while it is part of the running scene's tree (between
/// onEnter and onExit). Off stage, its actions, scheduled functions and event
/// listeners are paused; they go on when it enters again.
///
/// Children are kept ordered by local z-order, then by order of arrival; a
/// reordered child counts as the newest arrival among its new z-order peers.
class Node : public Ref {
public:
    static constexpr int kNoTag = -1;

    static Node* create();
    virtual bool init() { return true; }
    /// The class name shown in tree dumps; subclasses return their own.
    virtual const char* typeName() const { return "Node"; }

    // Tree. A child must have no parent when added. Adding to a running node
    // makes the child enter; removing makes it exit.
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    /// With `cleanup`, the child's actions and schedules stop (recursively).
    void removeChild(Node* child, bool cleanup = true);
    /// Does nothing when no child has the tag.
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void reorderChild(Node* child, int localZOrder);
    /// First child with the tag or name, or null.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    const RefVector<Node>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }

    int getLocalZOrder() const { return localZOrder_; }
    /// Reorders within the parent when there is one.
    void setLocalZOrder(int z);
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

    // Properties. The position is where the anchor point sits in the parent;
    // the anchor is a fraction of the content size, (0, 0) for a plain node.
    void setPosition(Vec2 position) { position_ = position; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    Vec2 getPosition() const { return position_; }
    void setAnchorPoint(Vec2 anchor) { anchor_ = anchor; }
    Vec2 getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(Size size) { contentSize_ = size; }
    Size getContentSize() const { return contentSize_; }
    void setScale(float scale) { scaleX_ = scaleY_ = scale; }
    void setScaleX(float scale) { scaleX_ = scale; }
    void setScaleY(float scale) { scaleY_ = scale; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    /// The x scale; meaningful when both axes are equal.
    float getScale() const { return scaleX_; }
    /// Degrees, clockwise on screen.
    void setRotation(float degrees) { rotation_ = degrees; }
    float getRotation() const { return rotation_; }
    /// An invisible node is not drawn, nor are its children. It still
    /// receives events; listeners that care check visibility themselves.
    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    /// 0 to 255. Applies to this node only, not to its children.
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(Color3B color) { color_ = color; }
    Color3B getColor() const { return color_; }

    // Transforms. "World" is the running scene's space, in design units.
    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    /// The content rectangle's bounds in the parent's space.
    Rect getBoundingBox() const;

    // Lifecycle. Overrides call the base first.
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }
    /// Stops this node's and its descendants' actions and scheduled functions.
    virtual void cleanup();

    // Actions, run through the runner's action manager.
    /// Returns `action` so the caller can keep a handle; null stays null.
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopAllActions();
    size_t getNumberOfRunningActions() const;

    // Scheduled member functions, run through the runner's scheduler.
    template <class T>
    void schedule(void (T::*method)(float), float interval = 0)
    {
        scheduleMethod(toNodeMethod(method), interval);
    }
    template <class T>
    void unschedule(void (T::*method)(float))
    {
        unscheduleMethod(toNodeMethod(method));
    }
    template <class T>
    bool isScheduled(void (T::*method)(float)) const
    {
        return isMethodScheduled(toNodeMethod(method));
    }
    void unscheduleAll();

    // Drawing.
    /// Draws this node alone; `world` maps its space to the screen.
    virtual void draw(Renderer& renderer, const AffineTransform& world);
    /// Draws the subtree: children with z < 0, this node, the other children.
    void visit(Renderer& renderer, const AffineTransform& parentWorld);

protected:
    Node() = default;
    ~Node() override;

private:
    template <class T>
    static Scheduler::NodeMethod toNodeMethod(void (T::*method)(float))
    {
        static_assert(std::is_base_of<Node, T>::value, "scheduled methods belong to nodes");
        return static_cast<Scheduler::NodeMethod>(method);
    }
    void scheduleMethod(Scheduler::NodeMethod method, float interval);
    void unscheduleMethod(Scheduler::NodeMethod method);
    bool isMethodScheduled(Scheduler::NodeMethod method) const;
    void insertChild(Node* child, int localZOrder);
    void detachChild(size_t index, bool cleanup);

    RefVector<Node> children_;
    Node* parent_ = nullptr;
    int localZOrder_ = 0;
    int tag_ = kNoTag;
    std::string name_;
    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    bool running_ = false;
    uint8_t opacity_ = 255;
    Color3B color_;
};

} // namespace eng
