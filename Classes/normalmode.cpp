// The race mode: its clock ticks reach the play scene; time over grows a banner.
#include "normalmode.h"

#include "eng/actions.h"
#include "eng/sprite.h"

NormalMode* NormalMode::Create(Reports reports)
{
    auto* mode = eng::autoreleased(new NormalMode(std::move(reports)));
    mode->init();
    return mode;
}

NormalMode::NormalMode(Reports reports) : BaseMode(std::move(reports)), Rules_(&BaseMode::Random) {}

void NormalMode::OnEnded()
{
    gameOver();
    TimeOver_ = eng::Sprite::createWithSpriteFrameName("timeover.png");
    // Without the banner no action would call failed() later, so the game has to end here at once.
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
    // The pointer is cleared so that a second call finds no banner to remove.
    if (TimeOver_) {
        TimeOver_->removeFromParentAndCleanup(true);
        TimeOver_ = nullptr;
    }
    BaseMode::failed();
}
