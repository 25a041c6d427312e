// Cutting the fill of a progress bar to its value.
#include "progressbar.h"

#include "framemgr.h"

#include "eng/spriteframe.h"

// Shows a value as a fill sprite cut to part of its full width. The frames are measured once, and
// SetVal cuts from those full measures rather than from the last cut. Changing the fill means
// measuring the new frame, then cutting again.
CProgressBar* CProgressBar::Create(const std::string& name, int max)
{
    auto* bar = new CProgressBar(max);
    return eng::autoreleasedOrNull(bar, bar->Init(name));
}

bool CProgressBar::Init(const std::string& name)
{
    eng::SpriteFrame* bar = CFrameMgr::Instance()->GetFrame(name + "1");
    eng::SpriteFrame* fill = CFrameMgr::Instance()->GetFrame(name + "2");
    if (!bar || !fill || !initWithSpriteFrame(bar))
        return false;
    const eng::Rect& r = bar->getRect();
    const eng::Size untrimmed = bar->getOriginalSize();
    // With 100 untrimmed, 80 trimmed and an offset of 5, the picture's left edge lies at 10 + 5 =
    // 15.
    BarOrigin_ = {(untrimmed.width - r.size.width) / 2 + bar->getOffset().x,
                  (untrimmed.height - r.size.height) / 2 + bar->getOffset().y};
    BarRect_ = r;
    Fill_ = eng::Sprite::createWithSpriteFrame(fill);
    addChild(Fill_);
    FillRect(fill);
    // Val_ starts at -1, so 0 is not taken for unchanged. FillRect must have run before this.
    SetVal(0);
    return true;
}

void CProgressBar::FillRect(eng::SpriteFrame* frame)
{
    FillRect_ = frame->getRect();
    FillOffset_ = frame->getOffset();
    FillRotated_ = frame->isRotated();
}

void CProgressBar::SetVal(int val, bool force)
{
    if (!force && GetVal() == val)
        return;
    Val_ = val;
    eng::Rect r = FillRect_;
    // A bar of nothing (a splash with no sheets to load) shows no fill, not 0 / 0.
    r.size.width = Range_ ? FillRect_.size.width * static_cast<float>(val) / static_cast<float>(Range_) : 0;
    // Take a fill 180 wide, a bar 200 wide, a range of 100 and no offsets: value 50 gives width 90
    // and x = 45 + 10, value 100 gives x = 90 + 10, and both have their left edge at 10.
    Fill_->setTextureRect(r, FillRotated_, r.size);
    // The cut fill keeps the full fill's left edge; the full fill is centred on the bar.
    Fill_->setPosition(BarOrigin_.x + r.size.width / 2 - FillOffset_.x +
                           (BarRect_.size.width - FillRect_.size.width) / 2,
                       BarOrigin_.y + BarRect_.size.height / 2 - FillOffset_.y);
}

CMultiProgressBar* CMultiProgressBar::Create(const std::string& name, int max)
{
    auto* bar = new CMultiProgressBar(max);
    return eng::autoreleasedOrNull(bar, bar->Init(name));
}

bool CMultiProgressBar::Init(const std::string& name)
{
    if (!CProgressBar::Init(name))
        return false;
    // Starting at 2 makes mask 0 the fill already shown. The first missing number ends the search,
    // so later ones are not found.
    for (int n = 2;; ++n) {
        eng::SpriteFrame* frame = CFrameMgr::Instance()->GetFrame(name + std::to_string(n));
        if (!frame)
            break;
        Masks_.pushBack(frame);
    }
    return true;
}

void CMultiProgressBar::SetMask(int index)
{
    if (index < 0 || index >= GetMaskCount())
        return;
    eng::SpriteFrame* frame = Masks_.at(static_cast<size_t>(index));
    GetFill()->setSpriteFrame(frame);
    FillRect(frame);
    // Forced, because the value is unchanged but the cut must follow the new frame's measures.
    SetVal(GetVal(), true);
}
