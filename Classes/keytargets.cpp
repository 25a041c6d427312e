// The play keys' targets, found in the running scene.
#include "keytargets.h"

#include "basemode.h"
#include "messagebox.h"
#include "playscene1.h"
#include "playscene2.h"

#include "eng/menu.h"
#include "eng/scenerunner.h"
#include "eng/sprite.h"

namespace {

eng::Vec2 Centre(const eng::Node& node)
{
    const eng::Size size = node.getContentSize();
    return node.convertToWorldSpace({size.width / 2, size.height / 2});
}

// The first button of the box's menu: its first numbered button where it has
// them, else the first one it added (the options dialog's OK, the chooser's GO).
const CMenuItemFrame* FirstButton(const CMessageBoxBase& box)
{
    for (const eng::Node* child : box.getChildren())
        if (dynamic_cast<const eng::Menu*>(child))
            for (const eng::Node* item : child->getChildren())
                if (auto* button = dynamic_cast<const CMenuItemFrame*>(item); button && button->isVisible())
                    return button;
    return nullptr;
}

// The tap game's row to tap now: row 1 in the race, the lowest untapped frog's in the arcade.
std::optional<eng::Vec2> TileOfNextRow(const eng::Scene* scene, int col)
{
    auto* play = dynamic_cast<const CPlayScene1*>(scene);
    const BaseMode* mode = play ? play->GetMode() : nullptr;
    if (!mode)
        return std::nullopt;
    const int row = mode->Rules().NextRow();
    const eng::Sprite* tile = row >= 0 && row < CTapRules::kRows ? mode->Tile(row, col) : nullptr;
    if (!tile)
        return std::nullopt;
    return Centre(*tile);
}

std::optional<eng::Vec2> Basket(const eng::Scene* scene, bool colour)
{
    auto* play = dynamic_cast<const CPlayScene2*>(scene);
    const CMenuItemFrame* basket = !play ? nullptr : colour ? play->GetColorBasket() : play->GetGrayBasket();
    if (!basket)
        return std::nullopt;
    return Centre(*basket);
}

} // namespace

std::optional<eng::Vec2> KeyTargetPoint(KeyTarget target)
{
    const eng::Scene* scene = eng::SceneRunner::instance().getRunningScene();
    if (!scene)
        return std::nullopt;
    switch (target) {
    case KeyTarget::Column1:
    case KeyTarget::Column2:
    case KeyTarget::Column3:
    case KeyTarget::Column4: return TileOfNextRow(scene, int(target) - int(KeyTarget::Column1));
    case KeyTarget::ColourBasket:
    case KeyTarget::GreyBasket: return Basket(scene, target == KeyTarget::ColourBasket);
    case KeyTarget::FirstButton: {
        // One already closing takes no more presses.
        const CMessageBoxBase* box = CMessageBoxBase::OnTop(*scene);
        const CMenuItemFrame* button = box && !box->IsHiding() ? FirstButton(*box) : nullptr;
        if (!button)
            return std::nullopt;
        return Centre(*button);
    }
    }
    return std::nullopt;
}
