// Picture look-up, caption and states of the game's buttons.
#include "menuitemframe.h"

#include "cptfile.h"
#include "design.h"
#include "framemgr.h"
#include "picturename.h"

#include "eng/actions.h"
#include "eng/frameanimation.h"
#include "eng/menu.h"
#include "eng/sprite.h"
#include "eng/ttflabel.h"

#include <algorithm>

eng::Menu* CreateButtonMenu()
{
    eng::Menu* menu = eng::Menu::create();
    menu->setMinimumTouchSize({design::kThumb, design::kThumb}, {0, 0, design::kWidth, design::kHeight});
    return menu;
}

// Builds picture buttons from a name and lets them change their looks later. Create allocates an
// item and passes it to Init, which fills Images_ and takes Rect_ from the normal picture; the
// caption, the centred child and GetRect all take their measures from that rectangle. A switch
// item loads a single picture through the same Init and swaps its frame by state number. The group
// drives its switch items through Switch, putting the old selection back to state 0 before the new
// one takes state 1.
CMenuItemFrame* CMenuItemFrame::Create(const std::string& name, eng::MenuItem::Callback callback)
{
    auto* item = new CMenuItemFrame;
    return eng::autoreleasedOrNull(item, item->Init(name, std::move(callback), 3));
}

CMenuItemFrame* CMenuItemFrame::Create(const std::string& name, const std::string& text,
                                       eng::MenuItem::Callback callback)
{
    CMenuItemFrame* item = Create(name, std::move(callback));
    if (item)
        item->SetText(text);
    return item;
}

bool CMenuItemFrame::Init(const std::string& name, eng::MenuItem::Callback callback, int count)
{
    std::fill(std::begin(Images_), std::end(Images_), nullptr);
    // Images_ has three slots, so a larger count must not reach the loop below.
    count = std::min(count, 3);
    // Not PictureName::CreateSprite: a frame name here stands for up to three
    // numbered frames (normal, pressed, disabled), an image file for one picture.
    if (PictureName::IsImageFile(name)) {
        Images_[0] = eng::Sprite::create(CptFileName(name));
        if (Images_[0])
            Rect_ = Images_[0]->getTextureRect();
    } else {
        for (int k = 0; k < count; ++k) {
            // For "play" and a count of 3 this asks for "play1", "play2" and "play3". Only the
            // first falls back to plain "play"; a missing second or third leaves its slot null.
            eng::SpriteFrame* frame = CFrameMgr::Instance()->GetFrame(name + std::to_string(k + 1));
            if (!frame && k == 0)
                frame = CFrameMgr::Instance()->GetFrame(name);
            if (!frame)
                continue;
            Images_[k] = eng::Sprite::createWithSpriteFrame(frame);
            if (k == 0)
                Rect_ = frame->getRect();
        }
    }
    return Images_[0] && initWithImages(Images_[0], Images_[1], Images_[2], std::move(callback));
}

// The first call makes the label, its font size cut to a whole number: a height of 75 gives 37.
// Later calls only change the string. If SetNode has put some other kind of node there, the text
// is dropped.
void CMenuItemFrame::SetText(const std::string& text)
{
    if (!Node_)
        SetNode(eng::TtfLabel::create(text, "font.ttf", static_cast<int>(Rect_.size.height / 2),
                                      eng::TextAlignment::Center));
    if (auto* label = dynamic_cast<eng::TtfLabel*>(Node_))
        label->setString(text);
}

void CMenuItemFrame::SetNode(eng::Node* node)
{
    if (Node_)
        removeChild(Node_, true);
    Node_ = node;
    if (!Node_)
        return;
    addChild(Node_);
    Node_->setPosition(Rect_.size.width / 2, Rect_.size.height / 2);
}

eng::Rect CMenuItemFrame::GetRect() const
{
    const eng::Vec2 p = getPosition();
    return {p.x - Rect_.size.width / 2, p.y - Rect_.size.height / 2, Rect_.size.width, Rect_.size.height};
}

void CMenuItemFrame::SetAnimation(const std::string& name, float delay)
{
    const CFrameMgr::FRAMES* frames = CFrameMgr::Instance()->GetFrames(name);
    if (frames->empty())
        return;
    Images_[0]->runAction(eng::RepeatForever::create(eng::FrameAnimation::create(*frames, delay)));
}

// Rect_ keeps the size of the picture loaded by Init, so GetRect and the caption's place do not
// follow a frame of another size.
void CMenuItemFrame::SetDisplayFile(const std::string& name)
{
    if (eng::SpriteFrame* frame = CFrameMgr::Instance()->GetFrame(name))
        Images_[0]->setSpriteFrame(frame);
}

void CMenuItemFrame::AddNode(eng::Node* node, const eng::Vec2& position)
{
    addChild(node);
    node->setPosition(position);
}

// With the name "sound", Init gets "sound1" and a count of 1: it looks for "sound11" first and
// then falls back to "sound1", the picture of state 0.
CSwitchMenuItem* CSwitchMenuItem::itemFromFrameName(const std::string& name, eng::MenuItem::Callback callback)
{
    auto* item = new CSwitchMenuItem(name);
    return eng::autoreleasedOrNull(item, item->Init(name + "1", std::move(callback), 1));
}

void CSwitchMenuItem::Switch(int index, bool enable)
{
    if (index == Index_)
        return;
    // The index changes even when the frame is missing; the old picture then stays.
    Index_ = index;
    if (eng::SpriteFrame* frame = CFrameMgr::Instance()->GetFrame(Name_ + std::to_string(index + 1)))
        Images_[0]->setSpriteFrame(frame);
    if (enable)
        setEnabled(index == 0);
}

void CGroupSwitchMeniItems::AddItem(CSwitchMenuItem* item)
{
    Items_.push_back(item);
    // CurSel_ is -1 only while the group is empty, so this item has index 0. Members added later
    // keep the state they arrive in.
    if (CurSel_ == -1) {
        item->Switch(1, true);
        CurSel_ = 0;
    }
}

void CGroupSwitchMeniItems::SetCurSel(int sel)
{
    if (sel < 0 || sel >= static_cast<int>(Items_.size()) || sel == CurSel_)
        return;
    if (CurSel_ >= 0)
        Items_[static_cast<size_t>(CurSel_)]->Switch(0, true);
    Items_[static_cast<size_t>(sel)]->Switch(1, true);
    CurSel_ = sel;
}
