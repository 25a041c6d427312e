// The arcade mode: the missed frog is shown again before the dialog.
#include "scrollmode.h"

#include "audio.h"

#include "eng/actions.h"

ScrollMode* ScrollMode::Create(EndFunc end, ScoreFunc scored)
{
    auto* mode = eng::autoreleased(new ScrollMode(std::move(end), std::move(scored)));
    mode->init();
    return mode;
}

ScrollMode::ScrollMode(EndFunc end, ScoreFunc scored)
    : BaseMode(std::move(end), std::move(scored)), Rules_(&BaseMode::Random)
{}

void ScrollMode::OnEnded()
{
    CAudio::Instance()->Fail(); // a frog scrolled out: a miss
    gameOver();
    runAction(eng::Sequence::create({
        eng::MoveBy::create(1.0f, {0, design::kRow}),
        eng::CallBack::create([this] { failed(); }),
    }));
}
