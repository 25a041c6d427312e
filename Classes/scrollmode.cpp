// The arcade mode: the missed frog is shown again before the dialog.
#include "scrollmode.h"

#include "eng/actions.h"

ScrollMode* ScrollMode::Create(ReplayFunc replay, ShareFunc share)
{
    auto* mode = eng::autoreleased(new ScrollMode(std::move(replay), std::move(share)));
    mode->init();
    return mode;
}

ScrollMode::ScrollMode(ReplayFunc replay, ShareFunc share)
    : BaseMode(std::move(replay), std::move(share)), Rules_(&BaseMode::Random)
{}

void ScrollMode::OnEnded()
{
    gameOver();
    runAction(eng::Sequence::create({
        eng::MoveBy::create(1.0f, {0, CTapRules::kTile}),
        eng::CallBack::create([this] { failed(); }),
    }));
}
