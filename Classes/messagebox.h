// The game's modal dialog: a picture with up to three buttons over the
// current screen, fading in and out, answering with the pressed button's
// number (1, 2 or 3) through a bound handler. Every other touch is swallowed.
#pragma once

#include "design.h"
#include "fund.h"
#include "menuitemframe.h"

#include "eng/node.h"

#include <string>

namespace eng {
class Event;
class Menu;
class Sprite;
struct Touch;
} // namespace eng

class CRect;

/// Everything of the box but its handler: layout, touches, keys and fades.
class CMessageBoxBase : public eng::Node {
public:
    const char* typeName() const override { return "CMessageBox"; }
    static constexpr int kZOrder = design::kDialogZOrder;

    /// Positions below are relative to the picture's lower-left corner.
    /// An image file by its name as given, else the frame name + ".png"; null when neither exists.
    eng::Sprite* AddSprite(const std::string& name, const eng::Vec2& p);
    void AddChild(eng::Node* node, const eng::Vec2& p, int zOrder);
    CMenuItemFrame* AddMenuItem(CMenuItemFrame* item, const eng::Vec2& p);
    CMenuItemFrame* AddMenuItem(const std::string& frameName, eng::MenuItem::Callback callback, const eng::Vec2& p);
    /// Button 0, 1 or 2; null otherwise or where absent.
    CMenuItemFrame* GetMenuItem(int index) const { return index >= 0 && index < 3 ? Buttons_[index] : nullptr; }
    eng::Vec2 Convert(const eng::Vec2& p) const { return {p.x - W() / 2, p.y - H() / 2}; }
    /// The touch in the box's own space, where its children are placed and drawn.
    eng::Vec2 GetGlTouchPoint(const eng::Touch* touch) const;

    /// Starts closing with `result`; ignored once closing.
    void ShowHideAnimation(int result);
    void AnimationEnd(int result) { Hide(result); }
    /// Delivers the result, then leaves the parent. The handler may tear down
    /// the parent's contents: the box's own call-backs keep it alive meanwhile.
    void Hide(int result);

    virtual void OnButton1(eng::MenuItem*) { Press(1); }
    virtual void OnButton2(eng::MenuItem*) { Press(2); }
    virtual void OnButton3(eng::MenuItem*) { Press(3); }
    virtual void OnHide() {}
    virtual void OnShow() {}
    /// Claims every touch that is not on one of the buttons, and every touch
    /// while presses do not count yet.
    virtual bool onTouchBegan(eng::Touch* touch, eng::Event*);
    virtual void onTouchEnded(eng::Touch*, eng::Event*) {}
    /// The back key, handed over by the scene: does what the box's dismissing
    /// button does, here the last button there is; false leaves the key to the
    /// scene (a box without buttons).
    virtual bool OnBack();
    /// The menu key presses the last button there is, then the first as well:
    /// the first press already starts closing, so the answer is the last
    /// button's (and the click may sound twice). Other keys are the scene's.
    void onKeyReleased(int keyCode, eng::Event*);

    void onEnter() override;

    /// Presses count once the box has faded in and every touch that was down
    /// when it opened has ended: a finger still playing cannot press it.
    bool TakesPresses() const { return TakesPresses_; }
    bool IsShown() const { return Shown_; }
    bool IsHiding() const { return Hiding_; }
    eng::Sprite* GetBackground() const { return Background_; }
    void SetButtonSound(bool on) { ButtonSound_ = on; }

    /// The box drawn last among those shown in the tree under `root`, or null.
    static CMessageBoxBase* OnTop(const eng::Node& root);

protected:
    /// Builds the box into `father` (required, as is the background); any
    /// button name may be null, but a second or third needs a first. With
    /// `layout` the buttons are placed along the picture's lower edge.
    CMessageBoxBase(const char* background, eng::Node* father, const char* button1, const char* button2,
                    const char* button3, bool layout);
    ~CMessageBoxBase() override;

    /// Hands the result to the handler.
    virtual void Deliver(int result) = 0;
    /// The button click, if on, then closing with `result`.
    void Press(int result);
    /// Whether presses count and `p` lies on the sprite's unscaled picture,
    /// shown or hidden; if so the button click sounds first.
    bool ClickedOn(const eng::Sprite* sprite, const eng::Vec2& p) const;

    int SpaceX_ = 20;
    int SpaceY_ = 80;
    eng::Node* Father_;
    eng::Sprite* Background_ = nullptr;
    CMenuItemFrame* Buttons_[3] = {};
    eng::Menu* Menu_ = nullptr;
    eng::Rect Rect_;
    bool ButtonSound_ = true;
    bool Shown_ = true;
    bool Hiding_ = false;

private:
    float W() const { return Rect_.size.width; }
    float H() const { return Rect_.size.height; }
    eng::Node* Fader();
    void MakeMenu();
    void WatchPresses(float);
    void AddButton(int index, const char* name, eng::MenuItem::Callback callback);
    void Layout(bool two, bool three);
    void Place(int index, const eng::Vec2& p);

    CRect* Dim_ = nullptr; // over the whole screen, behind the picture
    bool Registered_ = false;
    bool FadedIn_ = false;
    bool TakesPresses_ = false;
    unsigned long OpenedAt_; // the dispatcher's touch count when the box opened
};

/// The box over its handler type: all it adds is the handler, called with
/// (this box, result).
template <class FUNC>
class CMessageBox : public CMessageBoxBase {
public:
    static CMessageBox* CreateInstance(const char* background, eng::Node* father, FUNC func, const char* button1,
                                       const char* button2, const char* button3, bool layout)
    {
        return eng::autoreleased(new CMessageBox(background, father, func, button1, button2, button3, layout));
    }

protected:
    CMessageBox(const char* background, eng::Node* father, FUNC func, const char* button1, const char* button2,
                const char* button3, bool layout)
        : CMessageBoxBase(background, father, button1, button2, button3, layout), Func_(func)
    {}
    ~CMessageBox() override = default;

    FUNC Func_;

private:
    void Deliver(int result) override { Func_(this, result); }
};
