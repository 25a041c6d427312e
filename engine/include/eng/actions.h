// Timed changes of a node (move, scale, fade, wait, jump, call a function)
// and their combinations (sequence, repeat forever).
#pragma once

#include "eng/geometry.h"
#include "eng/ref.h"
#include "eng/vector.h"

#include <cstdint>
#include <functional>
#include <initializer_list>

namespace eng {

class Node;

/// Something that changes a node over time. Run it with `Node::runAction`;
/// an action runs on one node at a time. Stopping leaves the node as it is.
class Action : public Ref {
public:
    Node* getTarget() const { return target_; }
    bool isRunning() const { return target_ != nullptr; }
    virtual bool isDone() const = 0;

    /// Binds to `target` and starts from the beginning.
    virtual void startWithTarget(Node* target);
    /// Unbinds from the target; the node keeps its current state.
    virtual void stop();
    /// Advances by `dt` seconds of frame time.
    virtual void step(float dt) = 0;

protected:
    Action() = default;

    Node* target_ = nullptr; // not owned: the action manager keeps both alive
};

/// An action with a known duration. Time beyond its end is kept as the
/// leftover, so a sequence or a repeat can hand it on in the same frame.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    /// Time given to the last step beyond the end; 0 while not done.
    float getLeftover() const { return leftover_; }
    bool isDone() const override { return done_; }

    void startWithTarget(Node* target) override;
    void step(float dt) override;

protected:
    explicit FiniteTimeAction(float duration);
    /// Applies the state at progress `t` (0 at the start, 1 at the end).
    virtual void update(float t) = 0;
    void finish(float leftover);

    float duration_;
    float elapsed_ = 0;
    float leftover_ = 0;
    bool done_ = false;
};

/// Moves to an absolute position and ends exactly on it.
class MoveTo : public FiniteTimeAction {
public:
    static MoveTo* create(float duration, Vec2 position);
    void startWithTarget(Node* target) override;

protected:
    MoveTo(float duration, Vec2 position) : FiniteTimeAction(duration), end_(position) {}
    void update(float t) override;

private:
    Vec2 start_, end_;
};

/// Moves by `delta` from wherever the node is when the action starts.
class MoveBy : public FiniteTimeAction {
public:
    static MoveBy* create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;

protected:
    MoveBy(float duration, Vec2 delta) : FiniteTimeAction(duration), delta_(delta) {}
    void update(float t) override;

private:
    Vec2 start_, delta_;
};

/// Scales both axes to `scale`.
class ScaleTo : public FiniteTimeAction {
public:
    static ScaleTo* create(float duration, float scale);
    void startWithTarget(Node* target) override;

protected:
    ScaleTo(float duration, float scale) : FiniteTimeAction(duration), end_(scale) {}
    void update(float t) override;

private:
    float startX_ = 1, startY_ = 1, end_;
};

/// Changes the opacity from its current value to `opacity`.
class FadeTo : public FiniteTimeAction {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;

protected:
    FadeTo(float duration, uint8_t opacity) : FiniteTimeAction(duration), end_(opacity) {}
    void update(float t) override;

private:
    uint8_t start_ = 255, end_;
};

/// Fades to fully opaque from the current opacity.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);

private:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

/// Fades to fully transparent from the current opacity.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

private:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

/// Waits.
class Delay : public FiniteTimeAction {
public:
    static Delay* create(float duration);

protected:
    explicit Delay(float duration) : FiniteTimeAction(duration) {}
    void update(float) override {}
};

/// Jumps to a position at once.
class Place : public FiniteTimeAction {
public:
    static Place* create(Vec2 position);

protected:
    explicit Place(Vec2 position) : FiniteTimeAction(0), position_(position) {}
    void update(float t) override;

private:
    Vec2 position_;
};

/// Calls a function once, during the frame's update on the main thread. The
/// function may stop this action, remove the node or start other actions;
/// the node is kept alive while it runs.
class CallBack : public FiniteTimeAction {
public:
    static CallBack* create(std::function<void()> function);
    /// The same, also holding a reference to `keepAlive` (null: none) for as
    /// long as the call-back exists: an object the function calls into (say
    /// the layer owning the node) then outlives the call, even if the call
    /// removes it, and a call-back still pending keeps it from dying. The
    /// reference goes when the action ends or is stopped and dropped, so
    /// `keepAlive` must not itself hold the call-back.
    static CallBack* create(std::function<void()> function, Ref* keepAlive);
    ~CallBack() override;

protected:
    CallBack(std::function<void()> function, Ref* keepAlive);
    void update(float t) override;

private:
    std::function<void()> function_;
    Ref* keepAlive_; // retained, or null
};

/// Runs its actions one after the other; the next starts in the frame the
/// previous one ends, with the time left over.
class Sequence : public FiniteTimeAction {
public:
    /// Null when the list is empty or holds a null action.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;

protected:
    Sequence() : FiniteTimeAction(0) {}
    void update(float) override {}

private:
    RefVector<FiniteTimeAction> actions_;
    size_t current_ = 0;
};

/// Restarts its action each time it ends, carrying the leftover time into
/// the new round. Never done. An action of zero duration runs once a frame.
class RepeatForever : public Action {
public:
    /// Null when `action` is null.
    static RepeatForever* create(FiniteTimeAction* action);
    ~RepeatForever() override;

    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;

private:
    explicit RepeatForever(FiniteTimeAction* action);

    FiniteTimeAction* inner_;
};

} // namespace eng
