// The arcade mode: the missed frog is shown again before the dialog.
#include "scrollmode.h"

#include "audio.h"

#include "eng/actions.h"

ScrollMode* ScrollMode::Create(Reports reports)
{
    auto* mode = eng::autoreleased(new ScrollMode(std::move(reports)));
    mode->init();
    return mode;
}

ScrollMode::ScrollMode(Reports reports) : BaseMode(std::move(reports)), Rules_(&BaseMode::Random) {}

void ScrollMode::OnEnded()
{
    CAudio::Instance()->Fail(); // a frog scrolled out: a miss
    gameOver();
    runAction(eng::Sequence::create({
        eng::MoveBy::create(1.0f, {0, design::kRow}),
        eng::CallBack::create([this] { failed(); }),
    }));
}
