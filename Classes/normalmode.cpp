// The race mode: its clock ticks reach the play scene; time over grows a banner.
#include "normalmode.h"

#include "eng/actions.h"
#include "eng/sprite.h"

NormalMode* NormalMode::Create(EndFunc end, ScoreFunc scored, TickFunc ticked)
{
    auto* mode = eng::autoreleased(new NormalMode(std::move(end), std::move(scored), std::move(ticked)));
    mode->init();
    return mode;
}

NormalMode::NormalMode(EndFunc end, ScoreFunc scored, TickFunc ticked)
    : BaseMode(std::move(end), std::move(scored)), Rules_(&BaseMode::Random), TickFunc_(std::move(ticked))
{}

void NormalMode::Show(const StepEvents& events)
{
    if (events.Ticked && TickFunc_)
        TickFunc_(Rules_.LeftAtTick());
    BaseMode::Show(events);
}

void NormalMode::OnEnded()
{
    gameOver();
    TimeOver_ = eng::Sprite::createWithSpriteFrameName("timeover.png");
    if (!TimeOver_) {
        failed();
        return;
    }
    TimeOver_->setPosition(400, 615);
    TimeOver_->setScale(0.7f);
    addChild(TimeOver_);
    TimeOver_->runAction(eng::Sequence::create({
        eng::ScaleTo::create(1.0f, 1.0f),
        eng::CallBack::create([this] { failed(); }),
    }));
}

void NormalMode::failed()
{
    if (TimeOver_) {
        TimeOver_->removeFromParentAndCleanup(true);
        TimeOver_ = nullptr;
    }
    BaseMode::failed();
}
