// The base of the game's full-screen scenes: a background, one menu for every
// button, an optional close button, touch and back-key listeners, builders
// that attach and place nodes, and the one-time end of the scene.
#pragma once

#include "design.h"

#include "eng/menuitem.h"
#include "eng/scene.h"

#include <string>

namespace eng {
class Event;
class KeyboardListener;
class Menu;
class Sprite;
class TouchListener;
struct Touch;
} // namespace eng
class CLabel;
class CMenuItemFrame;
class CSceneCallBack;
class CSwitchMenuItem;

class CBaseScene : public eng::Scene {
public:
    const char* typeName() const override { return "CBaseScene"; }
    static constexpr int kMenuZOrder = design::kMenuZOrder;

    /// The game's name for the picture-name rule (PictureName::IsImageFile):
    /// .png, .jpg or .jpeg, optionally followed by .cpt, in any case.
    static bool IsImageFile(const std::string& name);

    /// Attaches the node to `parent` (the scene when null), places it and,
    /// when the scene adapts its scale, scales it by the device's factors if
    /// its parent is the scene, the background or the menu. Null stays null.
    template <class T>
    T* AddNode(T* node, const eng::Vec2& position, eng::Node* parent = nullptr, int zOrder = 0)
    {
        if (!node)
            return nullptr;
        (parent ? parent : this)->addChild(node, zOrder);
        node->setPosition(position);
        AdaptScale(node, parent);
        return node;
    }
    /// An image file (read from its stored ".cpt" name) or the frame name + ".png".
    eng::Sprite* AddSprite(const std::string& name, const eng::Vec2& position, eng::Node* parent = nullptr,
                           int zOrder = 0);
    CLabel* AddLabel(const std::string& text, const eng::Vec2& position, eng::Node* parent = nullptr);
    CLabel* AddLabel(int value, const eng::Vec2& position, eng::Node* parent = nullptr);
    /// Centred text of "font.ttf"; never scaled.
    eng::Node* AddTTFLabel(const std::string& text, int fontSize, const eng::Vec2& position,
                           eng::Node* parent = nullptr);
    eng::Node* AddTTFLabel(int value, int fontSize, const eng::Vec2& position, eng::Node* parent = nullptr);
    /// A sprite running the frame set of `name` forever; null for an unknown set.
    eng::Sprite* AddAnimation(const std::string& name, const eng::Vec2& position, eng::Node* parent, float delay);
    CMenuItemFrame* AddMenuItem(const std::string& frameName, eng::MenuItem::Callback callback,
                                const eng::Vec2& position);
    CMenuItemFrame* AddMenuItem(const std::string& frameName, const std::string& secondName,
                                eng::MenuItem::Callback callback, const eng::Vec2& position);
    CMenuItemFrame* AddMenuItem(CMenuItemFrame* item, const eng::Vec2& position);
    CSwitchMenuItem* AddSwitchMenuItem(const char* frameName, eng::MenuItem::Callback callback,
                                       const eng::Vec2& position);

    /// Ends the scene once: listeners go, the menu hides, the callback hears the code.
    void ShowScene(int code, int param);
    /// The close button's handler.
    void CloseClick(eng::MenuItem* sender);
    void onKeyReleased(int keyCode, eng::Event* event);
    /// Removes both listeners; the touch listener does not come back on the next enter.
    void UnRegTouch();

    eng::Menu* GetMenu() const { return Menu_; }
    CMenuItemFrame* GetCloseItem() const { return CloseItem_; }
    eng::Sprite* GetBackground() const { return Background_; }

    void onEnter() override;
    void onExit() override;

protected:
    CBaseScene(CSceneCallBack* callback, const std::string& background, bool withClose, bool touchEnabled,
               bool adaptScale);

    /// What closing means for the scene (as a rule a ShowScene call).
    virtual void OnClose() = 0;
    virtual bool onTouchBegan(eng::Touch*, eng::Event*) { return false; }
    virtual void onTouchMoved(eng::Touch*, eng::Event*) {}
    virtual void onTouchEnded(eng::Touch*, eng::Event*) {}
    virtual void onTouchCancelled(eng::Touch*, eng::Event*) {}
    /// The back key closes the dialog on top if there is one, else the scene;
    /// other keys are not handled.
    virtual bool onKeyDown(int keyCode);

private:
    void AdaptScale(eng::Node* node, const eng::Node* parent);
    void AddCloseItem();
    void RegisterTouch();
    void RegisterKeys();

    bool Ending_ = false;
    CSceneCallBack* Callback_;
    eng::Menu* Menu_ = nullptr;
    CMenuItemFrame* CloseItem_ = nullptr;
    bool TouchEnabled_;
    eng::TouchListener* TouchListener_ = nullptr;
    eng::KeyboardListener* KeyListener_ = nullptr;
    bool AdaptScale_ = false;
    eng::Sprite* Background_ = nullptr;
};
