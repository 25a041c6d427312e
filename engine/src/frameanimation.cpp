// Frame animation: the frame shown follows the action's progress.
#include "eng/frameanimation.h"

#include "eng/sprite.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace eng {

FrameAnimation* FrameAnimation::create(const RefVector<SpriteFrame>& frames, float delayPerFrame, unsigned loops)
{
    assert(!frames.empty() && "FrameAnimation: no frames");
    assert(delayPerFrame > 0 && loops > 0 && "FrameAnimation: delay and loops must be positive");
    return autoreleased(new FrameAnimation(frames, delayPerFrame, loops));
}

FrameAnimation::FrameAnimation(const RefVector<SpriteFrame>& frames, float delayPerFrame, unsigned loops)
    : FiniteTimeAction(delayPerFrame * static_cast<float>(frames.size() * loops)),
      frames_(frames),
      delay_(delayPerFrame),
      loops_(loops)
{}

void FrameAnimation::startWithTarget(Node* target)
{
    assert(dynamic_cast<Sprite*>(target) && "FrameAnimation: runs on sprites only");
    FiniteTimeAction::startWithTarget(target);
    shown_ = frames_.size(); // nothing shown yet: the first update sets frame 0
}

void FrameAnimation::update(float t)
{
    const size_t steps = frames_.size() * loops_;
    // The small nudge keeps a step boundary from rounding down to the step before.
    const float position = t * static_cast<float>(steps) + 1e-4f;
    const size_t step = std::min(static_cast<size_t>(std::floor(position)), steps - 1);
    const size_t index = step % frames_.size();
    if (index != shown_) {
        static_cast<Sprite*>(target_)->setSpriteFrame(frames_.at(index));
        shown_ = index;
    }
}

} // namespace eng
