// The first-play hint's finger and ripple.
#include "finger.h"

#include "design.h"
#include "framemgr.h"

#include "eng/actions.h"
#include "eng/frameanimation.h"
#include "eng/sprite.h"

namespace {
constexpr float kGlideTime = 0.5f;
constexpr float kRippleTime = 0.5f;
constexpr float kRippleFrameTime = 0.1f;
const eng::Vec2 kHandAt{60, -60}; // the fingertip on the target
} // namespace

CFinger* CFinger::Create()
{
    return eng::autoreleased(new CFinger);
}

CFinger::CFinger()
{
    const CFrameMgr::FRAMES* waves = CFrameMgr::Instance()->GetFrames("wave");
    if (!waves->empty())
        Wave_ = eng::Sprite::createWithSpriteFrame(waves->at(0));
    if (eng::SpriteFrame* hand = CFrameMgr::Instance()->GetFrame("finger")) {
        Hand_ = eng::Sprite::createWithSpriteFrame(hand);
        Hand_->setPosition(kHandAt);
    }
    if (Wave_) {
        addChild(Wave_);
        Wave_->setVisible(false);
    }
    if (Hand_)
        addChild(Hand_);
}

void CFinger::MoveTo(const eng::Vec2& target)
{
    if (!Wave_ || !Hand_)
        return;
    const eng::Vec2 start = getPosition();
    runAction(eng::RepeatForever::create(eng::Sequence::create({
        eng::MoveTo::create(kGlideTime, target),
        eng::CallBack::create([this] { OnEndMove(); }),
        eng::Delay::create(kRippleTime),
        eng::Place::create(start),
        eng::CallBack::create([this] { OnBegMove(); }),
    })));
}

// Near the screen's right edge the hand points from the left, mirrored, so all
// of it shows. Known only on stage, where the finger's place on the screen is.
void CFinger::onEnter()
{
    eng::Node::onEnter();
    if (!Hand_)
        return;
    const bool mirrored = convertToWorldSpace(kHandAt).x + Hand_->getContentSize().width / 2 > design::kWidth;
    Hand_->setScaleX(mirrored ? -1 : 1);
    Hand_->setPosition(mirrored ? -kHandAt.x : kHandAt.x, kHandAt.y);
}

void CFinger::OnEndMove()
{
    Wave_->setVisible(true);
    Wave_->runAction(eng::RepeatForever::create(
        eng::FrameAnimation::create(*CFrameMgr::Instance()->GetFrames("wave"), kRippleFrameTime)));
}

void CFinger::OnBegMove()
{
    Wave_->setVisible(false);
    Wave_->stopAllActions();
}
