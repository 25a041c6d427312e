// The actions. Time is handed on exactly: whatever a step gives beyond an
// action's end is its leftover, which sequences and repeats pass to the next.
#include "eng/actions.h"

#include "eng/node.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace eng {

namespace {

// Float frame times add up with rounding; an action this close to its end
// is done, so 0.1 s is reached after six frames of 1/60 s.
constexpr float kTimeSlack = 1e-5f;

float lerp(float from, float to, float t)
{
    return from + (to - from) * t;
}

} // namespace

// The target is held without a reference. A null target_ marks a stopped action, which the step
// methods test after running code that may stop them.
void Action::startWithTarget(Node* target)
{
    assert(target && "an action needs a target");
    target_ = target;
}

void Action::stop()
{
    target_ = nullptr;
}

// A negative duration counts as zero, and a zero duration ends on the first step.
FiniteTimeAction::FiniteTimeAction(float duration) : duration_(std::max(duration, 0.0f)) {}

void FiniteTimeAction::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    elapsed_ = 0;
    leftover_ = 0;
    done_ = false;
}

void FiniteTimeAction::step(float dt)
{
    elapsed_ += dt;
    const bool ends = elapsed_ + kTimeSlack >= duration_;
    update(ends ? 1.0f : elapsed_ / duration_);
    // The update may have run a call-back that stopped this action, so target_ is tested again.
    // The max matters when the slack ends an action slightly early and the difference is negative.
    if (ends && target_)
        finish(std::max(elapsed_ - duration_, 0.0f));
}

void FiniteTimeAction::finish(float leftover)
{
    done_ = true;
    leftover_ = leftover;
}

MoveTo* MoveTo::create(float duration, Vec2 position)
{
    return autoreleased(new MoveTo(duration, position));
}

void MoveTo::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    // Read at the start, not at creation, so a move within a sequence sets out from where the
    // previous action left the node.
    start_ = target->getPosition();
}

void MoveTo::update(float t)
{
    // The end value is used as it stands, since interpolating at 1 can miss it by a rounding
    // error.
    target_->setPosition(t >= 1 ? end_ : Vec2{lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t)});
}

MoveBy* MoveBy::create(float duration, Vec2 delta)
{
    return autoreleased(new MoveBy(duration, delta));
}

void MoveBy::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    start_ = target->getPosition();
}

// The position is worked out from the start each time, so rounding does not build up. It also
// overwrites other movement: of two MoveBy actions on one node, the one stepped last decides.
void MoveBy::update(float t)
{
    target_->setPosition(start_ + delta_ * t);
}

ScaleTo* ScaleTo::create(float duration, float scale)
{
    return autoreleased(new ScaleTo(duration, scale));
}

void ScaleTo::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t)
{
    target_->setScaleX(t >= 1 ? end_ : lerp(startX_, end_, t));
    target_->setScaleY(t >= 1 ? end_ : lerp(startY_, end_, t));
}

FadeTo* FadeTo::create(float duration, uint8_t opacity)
{
    return autoreleased(new FadeTo(duration, opacity));
}

void FadeTo::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t)
{
    // Rounded, not cut off: fading from 0 to 255, halfway is 127.5 and gives 128.
    target_->setOpacity(static_cast<uint8_t>(std::lround(lerp(start_, end_, t))));
}

FadeIn* FadeIn::create(float duration)
{
    return autoreleased(new FadeIn(duration));
}

FadeOut* FadeOut::create(float duration)
{
    return autoreleased(new FadeOut(duration));
}

Delay* Delay::create(float duration)
{
    return autoreleased(new Delay(duration));
}

Place* Place::create(Vec2 position)
{
    return autoreleased(new Place(position));
}

void Place::update(float)
{
    target_->setPosition(position_);
}

CallBack* CallBack::create(std::function<void()> function)
{
    return create(std::move(function), nullptr);
}

CallBack* CallBack::create(std::function<void()> function, Ref* keepAlive)
{
    return autoreleased(new CallBack(std::move(function), keepAlive));
}

// With duration zero, the first step calls the function once and hands its whole time on as
// leftover. The reference to keepAlive lasts as long as the action, not just until the call.
CallBack::CallBack(std::function<void()> function, Ref* keepAlive)
    : FiniteTimeAction(0), function_(std::move(function)), keepAlive_(keepAlive)
{
    if (keepAlive_)
        keepAlive_->retain();
}

CallBack::~CallBack()
{
    if (keepAlive_)
        keepAlive_->release();
}

void CallBack::update(float)
{
    if (function_)
        function_();
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions)
{
    // Checked before anything is allocated or retained. It also means a sequence from here has a
    // first action for startWithTarget to start.
    if (actions.size() == 0 || std::find(actions.begin(), actions.end(), nullptr) != actions.end())
        return nullptr;
    auto* sequence = new Sequence;
    for (FiniteTimeAction* action : actions) {
        sequence->actions_.pushBack(action);
        sequence->duration_ += action->getDuration();
    }
    return autoreleased(sequence);
}

void Sequence::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    current_ = 0;
    actions_[0]->startWithTarget(target);
}

void Sequence::stop()
{
    // Past the last action current_ equals the size, and between actions the current one may be
    // stopped already; neither has anything to stop.
    if (current_ < actions_.size() && actions_[current_]->isRunning())
        actions_[current_]->stop();
    FiniteTimeAction::stop();
}

// Spends the time across as many actions as it reaches. For a move of 0.25, a call-back and a move
// of 1, a step of 0.5 finishes the first with 0.25 left, runs the call-back, and takes the last
// move to 0.25. What remains after the last action becomes the sequence's own leftover.
void Sequence::step(float dt)
{
    float time = dt;
    while (current_ < actions_.size()) {
        FiniteTimeAction* action = actions_[current_];
        action->step(time);
        // A call-back may have stopped this sequence (or restarted it).
        if (!target_ || !action->isDone())
            return;
        // Read before the next start, which resets the leftover to 0 and may be on the same object
        // if the sequence lists it twice.
        time = action->getLeftover();
        action->stop();
        if (++current_ < actions_.size())
            actions_[current_]->startWithTarget(target_);
    }
    finish(time);
}

RepeatForever* RepeatForever::create(FiniteTimeAction* action)
{
    return action ? autoreleased(new RepeatForever(action)) : nullptr;
}

RepeatForever::RepeatForever(FiniteTimeAction* action) : inner_(action)
{
    inner_->retain();
}

RepeatForever::~RepeatForever()
{
    inner_->release();
}

void RepeatForever::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop()
{
    if (inner_->isRunning())
        inner_->stop();
    Action::stop();
}

// Restarts the inner action each time it ends and feeds it the leftover. With an inner duration of
// 0.25, a step of 0.75 plays three rounds and leaves the action restarted at 0.
void RepeatForever::step(float dt)
{
    inner_->step(dt);
    // Each round uses up its duration, so a positive duration ends the loop.
    while (target_ && inner_->isDone()) {
        const float leftover = inner_->getLeftover();
        inner_->stop();
        inner_->startWithTarget(target_);
        // An inner action of zero length uses up no time, so it plays once per step; without this
        // test the loop would not end.
        if (leftover <= 0 || inner_->getDuration() <= 0)
            return;
        inner_->step(leftover);
    }
}

} // namespace eng
