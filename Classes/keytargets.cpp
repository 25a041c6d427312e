// The play keys' targets, found in the running scene.
#include "keytargets.h"

#include "games.h"
#include "messagebox.h"
#include "playscene.h"

#include "eng/menu.h"
#include "eng/scenerunner.h"

#include <algorithm>

namespace {

constexpr KeysHelp kDialogHelp = {"Enter", "press the dialog's first button"};

bool IsDialogKey(const std::string& name)
{
    return name == "Return" || name == "Keypad Enter";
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

std::optional<eng::Vec2> FirstButtonPoint(const eng::Scene& scene)
{
    // One already closing takes no more presses.
    const CMessageBoxBase* box = CMessageBoxBase::OnTop(scene);
    const CMenuItemFrame* button = box && !box->IsHiding() ? FirstButton(*box) : nullptr;
    if (!button)
        return std::nullopt;
    return CPlayScene::KeyCentre(*button);
}

std::optional<eng::Vec2> GameKeyPoint(const CPlayScene& scene, const std::string& name)
{
    for (const PlayKey& key : scene.Game().Keys)
        if (name == key.Name)
            return scene.KeyPoint(key.Target);
    return std::nullopt;
}

// The keys in a column 24 wide, then what they do.
std::string HelpLine(const KeysHelp& help)
{
    std::string keys = help.Keys;
    keys.resize(std::max<size_t>(keys.size(), 24), ' ');
    return "  " + keys + help.Does + "\n";
}

} // namespace

std::optional<eng::Vec2> PlayKeyPoint(const std::string& name)
{
    const eng::Scene* scene = eng::SceneRunner::instance().getRunningScene();
    if (!scene)
        return std::nullopt;
    if (IsDialogKey(name))
        return FirstButtonPoint(*scene);
    auto* play = dynamic_cast<const CPlayScene*>(scene);
    return play ? GameKeyPoint(*play, name) : std::nullopt;
}

std::string PlayKeysHelp()
{
    std::string help;
    for (const GameInfo& game : Games())
        help += HelpLine(game.Help);
    return help + HelpLine(kDialogHelp);
}
