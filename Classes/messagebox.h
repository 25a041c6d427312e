// The game's modal dialog: a picture with up to three buttons over the
// current screen, fading in and out, answering with the pressed button's
// number (1, 2 or 3) through a bound handler. Every other touch is swallowed.
#pragma once

#include "audio.h"
#include "basescene.h"
#include "design.h"
#include "enviroment.h"
#include "fund.h"
#include "menuitemframe.h"
#include "picturename.h"
#include "touchhelper.h"

#include "eng/actions.h"
#include "eng/events.h"
#include "eng/menu.h"
#include "eng/scenerunner.h"
#include "eng/sprite.h"

#include <cassert>
#include <string>
#include <utility>

template <class FUNC>
class CMessageBox : public eng::Node {
public:
    const char* typeName() const override { return "CMessageBox"; }
    static constexpr int kZOrder = design::kDialogZOrder;

    /// Builds the box into `father` (required, as is the background); any
    /// button name may be null, but a second or third needs a first. With
    /// `layout` the buttons are placed along the picture's lower edge.
    static CMessageBox* CreateInstance(const char* background, eng::Node* father, FUNC func, const char* button1,
                                       const char* button2, const char* button3, bool layout)
    {
        return eng::autoreleased(new CMessageBox(background, father, func, button1, button2, button3, layout));
    }

    /// Positions below are relative to the picture's lower-left corner.
    /// An image file by its name as given, else the frame name + ".png"; null when neither exists.
    eng::Sprite* AddSprite(const std::string& name, const eng::Vec2& p)
    {
        eng::Sprite* sprite = MakeSprite(name);
        AddChild(sprite, p, 0);
        return sprite;
    }
    void AddChild(eng::Node* node, const eng::Vec2& p, int zOrder)
    {
        if (!node)
            return;
        addChild(node, zOrder);
        node->setPosition(Convert(p));
    }
    CMenuItemFrame* AddMenuItem(CMenuItemFrame* item, const eng::Vec2& p)
    {
        if (!item)
            return nullptr;
        if (Menu_) {
            Menu_->addChild(item, 0);
        } else {
            Menu_ = eng::Menu::create({item});
            addChild(Menu_, CBaseScene::kMenuZOrder);
            Menu_->setPosition(0, 0);
        }
        item->setPosition(Convert(p));
        return item;
    }
    CMenuItemFrame* AddMenuItem(const std::string& frameName, eng::MenuItem::Callback callback, const eng::Vec2& p)
    {
        return AddMenuItem(CMenuItemFrame::Create(frameName, std::move(callback)), p);
    }
    /// Button 0, 1 or 2; null otherwise or where absent.
    CMenuItemFrame* GetMenuItem(int index) const { return index >= 0 && index < 3 ? Buttons_[index] : nullptr; }
    eng::Vec2 Convert(const eng::Vec2& p) const { return {p.x - W() / 2, p.y - H() / 2}; }
    /// The touch relative to the screen's centre, where the box stands.
    eng::Vec2 GetGlTouchPoint(const eng::Touch* touch) const
    {
        return TouchHelper::GetGlTouchPoint(touch) - design::kCentre;
    }

    /// Starts closing with `result`; ignored once closing.
    void ShowHideAnimation(int result)
    {
        if (Hiding_)
            return;
        Hiding_ = true;
        Fader()->runAction(eng::Sequence::create(
            {eng::FadeOut::create(kFadeTime), eng::CallBack::create(Own([this, result] { AnimationEnd(result); }))}));
    }
    void AnimationEnd(int result) { Hide(result); }
    /// Delivers the result, then leaves the parent. The handler may tear down
    /// the parent's contents: the box's own call-backs keep it alive meanwhile.
    void Hide(int result)
    {
        if (!Shown_)
            return;
        OnHide();
        Shown_ = false;
        Func_(this, result);
        removeFromParentAndCleanup(true);
    }

    virtual void OnButton1(eng::MenuItem*) { Press(1); }
    virtual void OnButton2(eng::MenuItem*) { Press(2); }
    virtual void OnButton3(eng::MenuItem*) { Press(3); }
    virtual void OnHide() {}
    virtual void OnShow() {}
    /// Claims every touch that is not on one of the buttons.
    virtual bool onTouchBegan(eng::Touch* touch, eng::Event*)
    {
        if (!Menu_)
            return true;
        const eng::Vec2 p = GetGlTouchPoint(touch);
        for (eng::Node* child : Menu_->getChildren())
            if (auto* item = dynamic_cast<CMenuItemFrame*>(child))
                if (item->GetRect().containsPoint(p))
                    return false;
        return true;
    }
    virtual void onTouchEnded(eng::Touch*, eng::Event*) {}
    /// The menu key presses the last button there is.
    void onKeyReleased(int keyCode, eng::Event*)
    {
        if (keyCode != eng::KeyCode::Menu)
            return;
        if (Buttons_[2])
            Buttons_[2]->activate();
        else if (Buttons_[1])
            Buttons_[1]->activate();
        if (Buttons_[0])
            Buttons_[0]->activate();
    }

    void onEnter() override
    {
        eng::Node::onEnter();
        // Registered once: they stay for the box's life (paused while off stage).
        if (Registered_)
            return;
        Registered_ = true;
        auto* touch = eng::TouchListener::create();
        touch->setSwallowTouches(true);
        touch->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
        touch->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
        Dispatcher().addListener(touch, this);
        auto* keys = eng::KeyboardListener::create();
        keys->onKeyReleased = [this](int key, eng::Event* e) { onKeyReleased(key, e); };
        Dispatcher().addListener(keys, this);
    }

    bool IsShown() const { return Shown_; }
    bool IsHiding() const { return Hiding_; }
    eng::Sprite* GetBackground() const { return Background_; }
    void SetButtonSound(bool on) { ButtonSound_ = on; }

protected:
    CMessageBox(const char* background, eng::Node* father, FUNC func, const char* button1, const char* button2,
                const char* button3, bool layout)
        : Father_(father), Func_(func)
    {
        setScaleX(getScaleX() * CEnviroment::Instance()->GetScaleX());
        setScaleY(getScaleY() * CEnviroment::Instance()->GetScaleY());
        assert(Father_ && background && "Father_ && background");
        Father_->addChild(this, kZOrder);
        setPosition(design::kCentre);
        Background_ = MakeSprite(background);
        if (Background_) {
            addChild(Background_);
            Background_->setOpacity(210);
            Rect_ = Background_->getTextureRect();
        }
        Fader()->runAction(
            eng::Sequence::create({eng::FadeIn::create(kFadeTime), eng::CallBack::create(Own([this] { OnShow(); }))}));
        if (button1)
            AddButton(0, button1, Own([this](eng::MenuItem* s) { OnButton1(s); }));
        if (button1 && button2)
            AddButton(1, button2, Own([this](eng::MenuItem* s) { OnButton2(s); }));
        if (button1 && button3)
            AddButton(2, button3, Own([this](eng::MenuItem* s) { OnButton3(s); }));
        if (layout)
            Layout(button2 != nullptr, button3 != nullptr);
    }
    ~CMessageBox() override = default;

    int SpaceX_ = 20;
    int SpaceY_ = 80;
    eng::Node* Father_;
    FUNC Func_;
    eng::Sprite* Background_ = nullptr;
    CMenuItemFrame* Buttons_[3] = {};
    eng::Menu* Menu_ = nullptr;
    eng::Rect Rect_;
    bool ButtonSound_ = true;
    bool Shown_ = true;
    bool Hiding_ = false;

private:
    static constexpr float kFadeTime = 0.5f;

    static eng::EventDispatcher& Dispatcher() { return eng::SceneRunner::instance().getEventDispatcher(); }
    // Unlike the scenes, the box reads an image file by the name as given:
    // the dialogs pass their picture's stored name (CptFileName("dialog.png")).
    static eng::Sprite* MakeSprite(const std::string& name)
    {
        return PictureName::CreateSprite(name, PictureName::FileName::AsGiven);
    }
    // The fades run on the picture and the presses on the buttons, but they
    // call into the box, which the result's handler may tear down.
    template <class F>
    fund::Retaining<F> Own(F call)
    {
        return fund::Retained(this, std::move(call));
    }
    float W() const { return Rect_.size.width; }
    float H() const { return Rect_.size.height; }
    // The fades run on the picture; without one, on the box, so it still closes.
    eng::Node* Fader() { return Background_ ? static_cast<eng::Node*>(Background_) : this; }

    void AddButton(int index, const char* name, eng::MenuItem::Callback callback)
    {
        if (!Menu_) {
            Menu_ = eng::Menu::create();
            addChild(Menu_, CBaseScene::kMenuZOrder);
            Menu_->setPosition(0, 0);
        }
        Buttons_[index] = CMenuItemFrame::Create(name, std::move(callback));
        if (Buttons_[index])
            Menu_->addChild(Buttons_[index]);
    }
    void Layout(bool two, bool three)
    {
        const float w = W(), h = H(), sx = static_cast<float>(SpaceX_), sy = static_cast<float>(SpaceY_);
        if (three) {
            Place(0, {w / 4 - w / 2, 2 * sy - h / 2});
            Place(1, {w / 2 - w / 2, 2 * sy - h / 2});
            Place(2, {3 * w / 4 - w / 2, 2 * sy - h / 2});
        } else if (two) {
            Place(0, {w / 3 - sx - w / 2, sy - h / 2});
            Place(1, {2 * w / 3 + sx - w / 2, sy - h / 2});
        } else {
            Place(0, {0, sy - h / 2});
        }
    }
    void Place(int index, const eng::Vec2& p)
    {
        if (Buttons_[index])
            Buttons_[index]->setPosition(p);
    }
    void Press(int result)
    {
        if (ButtonSound_)
            CAudio::Instance()->ButtonClick();
        ShowHideAnimation(result);
    }

    bool Registered_ = false;
};
