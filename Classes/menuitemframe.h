// The game's buttons: a sprite menu item whose pictures come from one short
// name (numbered frames or one image file) with an optional centred caption;
// a button showing one of several states; a radio group of those.
#pragma once

#include "eng/menuitem.h"

#include <string>
#include <vector>

namespace eng {
class Menu;
class Sprite;
} // namespace eng

/// A menu for the game's buttons: each takes touches over a thumb's size at
/// least, inside the screen, where that keeps clear of its neighbours.
eng::Menu* CreateButtonMenu();

class CMenuItemFrame : public eng::SpriteMenuItem {
public:
    const char* typeName() const override { return "CMenuItemFrame"; }
    /// Frames name1, name2, name3 (normal, pressed, disabled; name alone for a
    /// missing name1), or the one picture of an image file name. Auto-released;
    /// null without a normal picture.
    static CMenuItemFrame* Create(const std::string& name, eng::MenuItem::Callback callback);
    /// The same with a caption.
    static CMenuItemFrame* Create(const std::string& name, const std::string& text, eng::MenuItem::Callback callback);

    /// Finds up to `count` pictures; false without a normal one.
    bool Init(const std::string& name, eng::MenuItem::Callback callback, int count);
    eng::Sprite* GetSprite() const { return Images_[0]; }
    /// Makes a caption of half the item's height, or changes its text.
    void SetText(const std::string& text);
    /// Replaces the child shown at the item's centre.
    void SetNode(eng::Node* node);
    eng::Node* GetNode() const { return Node_; }
    /// In the parent's space, from the unscaled size around the position.
    eng::Rect GetRect() const;
    /// Runs the frame set of `name` forever on the normal picture.
    void SetAnimation(const std::string& name, float delay);
    /// Shows the frame name + ".png" as the normal picture, when it exists.
    void SetDisplayFile(const std::string& name);
    void AddNode(eng::Node* node, const eng::Vec2& position);

protected:
    CMenuItemFrame() = default;
    ~CMenuItemFrame() override = default;

    eng::Rect Rect_;              // the normal picture's texture rectangle
    eng::Sprite* Images_[3] = {}; // children of the item
    eng::Node* Node_ = nullptr;   // a child
};

/// Shows state n as the frame name(n + 1); starts in state 0, enabled.
class CSwitchMenuItem : public CMenuItemFrame {
public:
    const char* typeName() const override { return "CSwitchMenuItem"; }
    /// Auto-released; null without the picture of state 0.
    static CSwitchMenuItem* itemFromFrameName(const std::string& name, eng::MenuItem::Callback callback);
    /// With `enable`, state 0 is enabled and every other state disabled.
    void Switch(int index, bool enable);
    int GetIndex() const { return Index_; }

private:
    explicit CSwitchMenuItem(const std::string& name) : Name_(name) {}

    std::string Name_;
    int Index_ = 0;
};

/// A radio group: the chosen member shows state 1 and cannot be pressed again.
class CGroupSwitchMeniItems {
public:
    virtual ~CGroupSwitchMeniItems() = default;
    /// The first member added becomes the selection.
    void AddItem(CSwitchMenuItem* item);
    /// Ignores the current selection and indices out of range.
    void SetCurSel(int sel);
    int GetCurSel() const { return CurSel_; }

private:
    std::vector<CSwitchMenuItem*> Items_; // not owned: they live in their menu
    int CurSel_ = -1;
};
