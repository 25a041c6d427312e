// The message box's layout, touches, keys and fades, shared by every handler type.
#include "messagebox.h"

#include "audio.h"
#include "enviroment.h"
#include "listeners.h"
#include "picturename.h"
#include "shapes.h"
#include "touchhelper.h"

#include "eng/actions.h"
#include "eng/check.h"
#include "eng/eventdispatcher.h"
#include "eng/events.h"
#include "eng/menu.h"
#include "eng/sprite.h"

#include <utility>

namespace {

constexpr float kFadeTime = 0.5f;
// What is behind a box is dimmed, so it looks as unpressable as it is.
constexpr eng::Color4B kDim{0, 0, 0, 110};

// Unlike the scenes, the box reads an image file by the name as given:
// the dialogs pass their picture's stored name (CptFileName("dialog.png")).
eng::Sprite* MakeSprite(const std::string& name)
{
    return PictureName::CreateSprite(name, PictureName::FileName::AsGiven);
}

// The fades run on the picture and the presses on the buttons, but they
// call into the box, which the result's handler may tear down.
template <class F>
fund::Retaining<F> Own(CMessageBoxBase* box, F call)
{
    return fund::Retained(box, std::move(call));
}

} // namespace

CMessageBoxBase::CMessageBoxBase(const char* background, eng::Node* father, const char* button1, const char* button2,
                                 const char* button3, bool layout)
    : Father_(father), OpenedAt_(Listeners::Dispatcher().touchesBegun())
{
    setScaleX(getScaleX() * CEnviroment::Instance()->GetScaleX());
    setScaleY(getScaleY() * CEnviroment::Instance()->GetScaleY());
    ENG_CHECK(Father_ && background, "Father_ && background");
    Father_->addChild(this, kZOrder);
    setPosition(design::kCentre);
    // Three screens each way: the whole screen wherever the box stands.
    Dim_ = CRect::CreateInstance(3 * design::kWidth, 3 * design::kHeight, kDim, true);
    addChild(Dim_, -1);
    Dim_->runAction(eng::FadeIn::create(kFadeTime));
    Background_ = MakeSprite(background);
    if (Background_) {
        addChild(Background_);
        Background_->setOpacity(210);
        Rect_ = Background_->getTextureRect();
    }
    Fader()->runAction(eng::Sequence::create({eng::FadeIn::create(kFadeTime), eng::CallBack::create(Own(this, [this] {
                                                  FadedIn_ = true;
                                                  WatchPresses(0);
                                                  OnShow();
                                              }))}));
    schedule(&CMessageBoxBase::WatchPresses);
    if (button1)
        AddButton(0, button1, Own(this, [this](eng::MenuItem* s) { OnButton1(s); }));
    if (button1 && button2)
        AddButton(1, button2, Own(this, [this](eng::MenuItem* s) { OnButton2(s); }));
    if (button1 && button3)
        AddButton(2, button3, Own(this, [this](eng::MenuItem* s) { OnButton3(s); }));
    if (layout)
        Layout(button2 != nullptr, button3 != nullptr);
}

CMessageBoxBase::~CMessageBoxBase() = default;

eng::Sprite* CMessageBoxBase::AddSprite(const std::string& name, const eng::Vec2& p)
{
    eng::Sprite* sprite = MakeSprite(name);
    AddChild(sprite, p, 0);
    return sprite;
}

void CMessageBoxBase::AddChild(eng::Node* node, const eng::Vec2& p, int zOrder)
{
    if (!node)
        return;
    addChild(node, zOrder);
    // The box's origin is the middle of its picture. On a picture of 600 by 400, {300, 100}
    // becomes {0, -100}.
    node->setPosition(Convert(p));
}

CMenuItemFrame* CMessageBoxBase::AddMenuItem(CMenuItemFrame* item, const eng::Vec2& p)
{
    if (!item)
        return nullptr;
    MakeMenu();
    Menu_->addChild(item, 0);
    item->setPosition(Convert(p));
    return item;
}

CMenuItemFrame* CMessageBoxBase::AddMenuItem(const std::string& frameName, eng::MenuItem::Callback callback,
                                             const eng::Vec2& p)
{
    return AddMenuItem(CMenuItemFrame::Create(frameName, std::move(callback)), p);
}

eng::Vec2 CMessageBoxBase::GetGlTouchPoint(const eng::Touch* touch) const
{
    return convertToNodeSpace(TouchHelper::GetGlTouchPoint(touch));
}

bool CMessageBoxBase::ClickedOn(const eng::Sprite* sprite, const eng::Vec2& p) const
{
    if (!TakesPresses_ || !TouchHelper::IsOnSprite(sprite, p))
        return false;
    CAudio::Instance()->ButtonClick();
    return true;
}

void CMessageBoxBase::ShowHideAnimation(int result)
{
    if (Hiding_)
        return;
    Hiding_ = true;
    Dim_->runAction(eng::FadeOut::create(kFadeTime));
    Fader()->runAction(eng::Sequence::create(
        {eng::FadeOut::create(kFadeTime), eng::CallBack::create(Own(this, [this, result] { AnimationEnd(result); }))}));
}

void CMessageBoxBase::Hide(int result)
{
    if (!Shown_)
        return;
    // OnHide still sees the box as shown. The flag falls before Deliver, so a handler that calls
    // Hide again or asks OnTop no longer meets this box.
    OnHide();
    Shown_ = false;
    Deliver(result);
    removeFromParentAndCleanup(true);
}

bool CMessageBoxBase::onTouchBegan(eng::Touch* touch, eng::Event*)
{
    if (!Menu_ || !TakesPresses_)
        return true;
    const eng::Vec2 p = GetGlTouchPoint(touch);
    for (eng::Node* child : Menu_->getChildren())
        if (auto* item = dynamic_cast<CMenuItemFrame*>(child))
            if (item->GetRect().containsPoint(p))
                return false;
    return true;
}

bool CMessageBoxBase::OnBack()
{
    for (int index = 2; index >= 0; --index)
        if (Buttons_[index]) {
            // Slot 2 answers 3, so a box with two buttons answers 2. Press is called directly, so
            // overrides of OnButton1 to OnButton3 do not run for the back key.
            Press(index + 1);
            return true;
        }
    return false;
}

// Walks the tree depth first and lets each later find replace the earlier one, so a box nested in
// another wins over its holder. A hidden node rules out everything below it, and `root` itself is
// not tested.
CMessageBoxBase* CMessageBoxBase::OnTop(const eng::Node& root)
{
    CMessageBoxBase* top = nullptr;
    for (eng::Node* child : root.getChildren()) {
        if (!child->isVisible())
            continue;
        auto* box = dynamic_cast<CMessageBoxBase*>(child);
        if (box && box->IsShown())
            top = box;
        if (CMessageBoxBase* inner = OnTop(*child))
            top = inner;
    }
    return top;
}

void CMessageBoxBase::onKeyReleased(int keyCode, eng::Event*)
{
    if (keyCode != eng::KeyCode::Menu || !TakesPresses_)
        return;
    if (Buttons_[2])
        Buttons_[2]->activate();
    else if (Buttons_[1])
        Buttons_[1]->activate();
    if (Buttons_[0])
        Buttons_[0]->activate();
}

void CMessageBoxBase::onEnter()
{
    eng::Node::onEnter();
    // Registered once: they stay for the box's life (paused while off stage).
    if (Registered_)
        return;
    Registered_ = true;
    eng::TouchListener* touch =
        Listeners::ListenToTouches(this, [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); });
    touch->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
    Listeners::ListenToKeyReleases(this, [this](int key, eng::Event* e) { onKeyReleased(key, e); });
}

// The fades run on the picture; without one, on the box, so it still closes.
eng::Node* CMessageBoxBase::Fader()
{
    return Background_ ? static_cast<eng::Node*>(Background_) : this;
}

// The buttons' menu, made with the first of them; it claims no touch until presses count.
void CMessageBoxBase::MakeMenu()
{
    if (Menu_)
        return;
    Menu_ = CreateButtonMenu();
    addChild(Menu_, design::kMenuZOrder);
    Menu_->setPosition(0, 0);
    Menu_->setEnabled(TakesPresses_);
}

// Each frame until presses count: the fade-in has ended and the fingers that
// were down when the box opened have all been lifted.
void CMessageBoxBase::WatchPresses(float)
{
    // OpenedAt_ was taken in the constructor, so a finger put down after the box opened does not
    // hold this up.
    if (!FadedIn_ || Listeners::Dispatcher().isTouchDownBefore(OpenedAt_))
        return;
    TakesPresses_ = true;
    if (Menu_)
        Menu_->setEnabled(true);
    unschedule(&CMessageBoxBase::WatchPresses);
}

void CMessageBoxBase::AddButton(int index, const char* name, eng::MenuItem::Callback callback)
{
    MakeMenu();
    // Create gives null when the normal picture is missing. The slot then stays null, which is why
    // Place and the key handlers test it.
    Buttons_[index] = CMenuItemFrame::Create(name, std::move(callback));
    if (Buttons_[index])
        Menu_->addChild(Buttons_[index]);
}

// Runs only from the constructor, so SpaceX_ and SpaceY_ still hold 20 and 80; a derived class
// that changes them later moves nothing. On a picture of 600 by 400, three buttons stand at x
// -150, 0 and 150 with y -40, two at x -120 and 120 with y -120, and a single one at {0, -120}.
void CMessageBoxBase::Layout(bool two, bool three)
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

void CMessageBoxBase::Place(int index, const eng::Vec2& p)
{
    if (Buttons_[index])
        Buttons_[index]->setPosition(p);
}

void CMessageBoxBase::Press(int result)
{
    if (ButtonSound_)
        CAudio::Instance()->ButtonClick();
    ShowHideAnimation(result);
}
