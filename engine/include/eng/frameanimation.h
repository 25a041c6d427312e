// The action that flips a sprite through a list of frames.
#pragma once

#include "eng/actions.h"
#include "eng/spriteframe.h"

namespace eng {

/// Shows each frame for `delayPerFrame` seconds, the list `loops` times over,
/// and ends on the last frame. Runs on sprites only.
class FrameAnimation : public FiniteTimeAction {
public:
    /// The list must not be empty and the delay must be positive.
    static FrameAnimation* create(const RefVector<SpriteFrame>& frames, float delayPerFrame, unsigned loops = 1);

    void startWithTarget(Node* target) override;
    const RefVector<SpriteFrame>& getFrames() const { return frames_; }
    float getDelayPerFrame() const { return delay_; }

protected:
    FrameAnimation(const RefVector<SpriteFrame>& frames, float delayPerFrame, unsigned loops);
    void update(float t) override;

private:
    RefVector<SpriteFrame> frames_;
    float delay_;
    unsigned loops_;
    size_t shown_ = 0; // index of the frame on the sprite
};

} // namespace eng
