// The play scenes' bands, score display, exit button and time bar.
#include "playframe.h"

#include "basescene.h"
#include "design.h"
#include "label.h"
#include "progressbar.h"

#include "eng/sprite.h"

#include <utility>

// Places the fixed parts of a play screen into the scene passed in, at set design coordinates. No
// state is kept between calls: the score label, exit button and time bar are handed back to the
// caller.
void PlayFrame::AddBands(CBaseScene& scene)
{
    eng::Sprite* background = scene.GetBackground();
    if (!background)
        return;
    // The top 190 rows, centred at 1185, cover y 1090 to 1280; the strip below covers 0 to 140.
    scene.AddNode(eng::Sprite::createWithTexture(background->getTexture(), {0, 0, 800, 190}), {400, 1185}, nullptr,
                  design::kMaskZOrder);
    scene.AddNode(eng::Sprite::createWithTexture(background->getTexture(), {0, 1140, 800, 140}), {400, 70}, nullptr,
                  design::kMaskZOrder);
}

CLabel* PlayFrame::AddScore(CBaseScene& scene)
{
    scene.AddSprite("frog", {130, 1190}, nullptr, design::kTopBarZOrder);
    if (eng::Sprite* times = scene.AddSprite("number1.png", {245, 1182}, nullptr, design::kTopBarZOrder))
        times->setTextureRect({0, 0, 48, 96}); // the sheet's first cell
    CLabel* label = CLabel::labelWithValue(0, "number1.png", 48, 96, '.');
    if (label) {
        label->setAnchorPoint({0, 1}); // the digits grow to the right
        // The times sign is 48 wide and centred at 245, so it ends at 269 and the digits start 4
        // beyond it.
        scene.AddNode(label, {273, 1232}, nullptr, design::kTopBarZOrder);
    }
    return label;
}

CMenuItemFrame* PlayFrame::AddExitButton(CBaseScene& scene, eng::MenuItem::Callback onPress)
{
    return scene.AddMenuItem("replay--", std::move(onPress), {635, 1190});
}

CProgressBar* PlayFrame::AddTimeBar(CBaseScene& scene, int steps)
{
    CProgressBar* bar = scene.AddNode(CProgressBar::Create("bar", steps), {400, 1105}, nullptr, design::kTopBarZOrder);
    // Create leaves the bar at 0, so it has to be filled here.
    if (bar)
        bar->SetVal(steps);
    return bar;
}
