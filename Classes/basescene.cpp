// Construction, builders, listeners and the end of a full-screen scene.
#include "basescene.h"

#include "audio.h"
#include "design.h"
#include "enviroment.h"
#include "framemgr.h"
#include "label.h"
#include "listeners.h"
#include "menuitemframe.h"
#include "messagebox.h"
#include "picturename.h"
#include "scenecallback.h"

#include "eng/actions.h"
#include "eng/events.h"
#include "eng/frameanimation.h"
#include "eng/menu.h"
#include "eng/sprite.h"
#include "eng/ttflabel.h"

#include <algorithm>

CBaseScene::CBaseScene(CSceneCallBack* callback, const std::string& background, bool withClose, bool touchEnabled,
                       bool adaptScale)
    : Callback_(callback), TouchEnabled_(touchEnabled)
{
    eng::Scene::init();
    Background_ = AddSprite(background, design::kCentre, nullptr, 0);
    Menu_ = AddNode(CreateButtonMenu(), {0, 0}, nullptr, kMenuZOrder);
    // Only from here on are nodes scaled: never the background or the menu itself.
    AdaptScale_ = adaptScale;
    if (withClose)
        AddCloseItem();
}

// In the top right corner, its picture and its thumb-sized touch area wholly
// on the screen and clear of the top bar's buttons; lowered where a taller
// picture would reach past the screen's top.
void CBaseScene::AddCloseItem()
{
    CloseItem_ = AddMenuItem("exit", [this](eng::MenuItem* sender) { CloseClick(sender); }, {752, 1224});
    if (!CloseItem_)
        return;
    const float half = CloseItem_->GetRect().size.height / 2 * CloseItem_->getScaleY();
    const eng::Vec2 at = CloseItem_->getPosition();
    CloseItem_->setPosition(at.x, std::min(at.y, design::kHeight - half));
}

bool CBaseScene::IsImageFile(const std::string& name)
{
    return PictureName::IsImageFile(name);
}

void CBaseScene::AdaptScale(eng::Node* node, const eng::Node* parent)
{
    // The background and the menu are not scaled by this method, so their direct children need the
    // factors just as the scene's do. A node under another parent is left alone, since it takes on
    // that parent's scale when drawn.
    if (!AdaptScale_ || !(parent == nullptr || parent == this || parent == Background_ || parent == Menu_))
        return;
    node->setScaleX(node->getScaleX() * CEnviroment::Instance()->GetScaleX());
    node->setScaleY(node->getScaleY() * CEnviroment::Instance()->GetScaleY());
}

eng::Sprite* CBaseScene::AddSprite(const std::string& name, const eng::Vec2& position, eng::Node* parent, int zOrder)
{
    return AddNode(PictureName::CreateSprite(name), position, parent, zOrder);
}

CLabel* CBaseScene::AddLabel(const std::string& text, const eng::Vec2& position, eng::Node* parent)
{
    return AddNode(CLabel::labelWithValue(text), position, parent, 0);
}

CLabel* CBaseScene::AddLabel(int value, const eng::Vec2& position, eng::Node* parent)
{
    return AddNode(CLabel::labelWithValue(value), position, parent, 0);
}

eng::Node* CBaseScene::AddTTFLabel(const std::string& text, int fontSize, const eng::Vec2& position, eng::Node* parent)
{
    eng::TtfLabel* label = eng::TtfLabel::create(text, "font.ttf", fontSize, eng::TextAlignment::Center);
    (parent ? parent : this)->addChild(label);
    label->setPosition(position);
    return label;
}

eng::Node* CBaseScene::AddTTFLabel(int value, int fontSize, const eng::Vec2& position, eng::Node* parent)
{
    return AddTTFLabel(std::to_string(value), fontSize, position, parent);
}

eng::Sprite* CBaseScene::AddAnimation(const std::string& name, const eng::Vec2& position, eng::Node* parent,
                                      float delay)
{
    const CFrameMgr::FRAMES* frames = CFrameMgr::Instance()->GetFrames(name);
    // An unknown set gives an empty list, and the first frame read below needs at least one.
    if (frames->empty())
        return nullptr;
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(frames->at(0));
    sprite->runAction(eng::RepeatForever::create(eng::FrameAnimation::create(*frames, delay)));
    return AddNode(sprite, position, parent, 0);
}

CMenuItemFrame* CBaseScene::AddMenuItem(const std::string& frameName, eng::MenuItem::Callback callback,
                                        const eng::Vec2& position)
{
    return AddMenuItem(CMenuItemFrame::Create(frameName, std::move(callback)), position);
}

CMenuItemFrame* CBaseScene::AddMenuItem(const std::string& frameName, const std::string& secondName,
                                        eng::MenuItem::Callback callback, const eng::Vec2& position)
{
    return AddMenuItem(CMenuItemFrame::Create(frameName, secondName, std::move(callback)), position);
}

CMenuItemFrame* CBaseScene::AddMenuItem(CMenuItemFrame* item, const eng::Vec2& position)
{
    return AddNode(item, position, Menu_, 0);
}

CSwitchMenuItem* CBaseScene::AddSwitchMenuItem(const char* frameName, eng::MenuItem::Callback callback,
                                               const eng::Vec2& position)
{
    return AddNode(CSwitchMenuItem::itemFromFrameName(frameName, std::move(callback)), position, Menu_, 0);
}

void CBaseScene::ShowScene(int code, int param)
{
    if (Ending_)
        return;
    // Set before the callback runs, so a ShowScene call made from within it returns at once.
    Ending_ = true;
    UnRegTouch();
    if (Menu_)
        Menu_->setVisible(false);
    if (Callback_)
        Callback_->OnSceneEnd(this, code, param);
}

void CBaseScene::CloseClick(eng::MenuItem*)
{
    if (Ending_)
        return;
    CAudio::Instance()->ButtonClick();
    OnClose();
}

bool CBaseScene::onKeyDown(int keyCode)
{
    if (keyCode != eng::KeyCode::Back)
        return false;
    // As on a phone, back closes the dialog on top before the scene.
    if (CMessageBoxBase* box = CMessageBoxBase::OnTop(*this))
        if (box->IsHiding() || box->OnBack())
            return true;
    // Reached with no dialog on top, or with one that is not hiding and whose OnBack returned
    // false.
    CAudio::Instance()->ButtonClick();
    OnClose();
    return true;
}

void CBaseScene::onKeyReleased(int keyCode, eng::Event*)
{
    onKeyDown(keyCode);
}

void CBaseScene::UnRegTouch()
{
    TouchEnabled_ = false;
    Listeners::StopListening(TouchListener_);
    Listeners::StopListening(KeyListener_);
}

void CBaseScene::onEnter()
{
    eng::Scene::onEnter();
    if (TouchEnabled_)
        RegisterTouch();
    // Not tied to TouchEnabled_, so the back key also works in scenes without touches and after a
    // re-entry.
    RegisterKeys();
}

void CBaseScene::onExit()
{
    eng::Scene::onExit();
    UnRegTouch();
}

void CBaseScene::RegisterTouch()
{
    // A repeated enter without an exit between keeps the existing listener rather than adding a
    // second, which would deliver each touch twice.
    if (TouchListener_)
        return;
    TouchListener_ =
        Listeners::ListenToTouches(this, [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); });
    // ListenToTouches takes only the began handler; the rest are set on the listener it returns.
    TouchListener_->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
    TouchListener_->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
    TouchListener_->onTouchCancelled = [this](eng::Touch* t, eng::Event* e) { onTouchCancelled(t, e); };
}

void CBaseScene::RegisterKeys()
{
    if (KeyListener_)
        return;
    KeyListener_ = Listeners::ListenToKeyReleases(this, [this](int key, eng::Event* e) { onKeyReleased(key, e); });
}
