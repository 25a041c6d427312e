// The play keys' targets, found in the running scene.
#include "keytargets.h"

#include "basescene.h"
#include "messagebox.h"

#include "eng/menu.h"
#include "eng/scenerunner.h"

namespace {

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

} // namespace

std::optional<eng::Vec2> KeyTargetPoint(KeyTarget target)
{
    const eng::Scene* scene = eng::SceneRunner::instance().getRunningScene();
    if (!scene)
        return std::nullopt;
    if (target != KeyTarget::FirstButton) {
        auto* own = dynamic_cast<const CBaseScene*>(scene);
        return own ? own->KeyPoint(target) : std::nullopt;
    }
    // One already closing takes no more presses.
    const CMessageBoxBase* box = CMessageBoxBase::OnTop(*scene);
    const CMenuItemFrame* button = box && !box->IsHiding() ? FirstButton(*box) : nullptr;
    if (!button)
        return std::nullopt;
    return KeyTargetCentre(*button);
}

eng::Vec2 KeyTargetCentre(const eng::Node& node)
{
    const eng::Size size = node.getContentSize();
    return node.convertToWorldSpace({size.width / 2, size.height / 2});
}
