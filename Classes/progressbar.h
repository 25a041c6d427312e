// A horizontal bar of two sprite frames: the empty bar (name1) and a fill
// (name2) cut to value / maximum of its width, growing from its left edge.
#pragma once

#include "eng/sprite.h"
#include "eng/spriteframe.h" // complete for the retaining vector of CMultiProgressBar
#include "eng/vector.h"

#include <string>

class CProgressBar : public eng::Sprite {
public:
    const char* typeName() const override { return "CProgressBar"; }
    /// Auto-released; null when either frame is missing.
    static CProgressBar* Create(const std::string& name, int max);

    void SetVal(int val) { SetVal(val, false); }
    /// Without force an unchanged value does nothing. Values are not clamped.
    void SetVal(int val, bool force);
    int GetVal() const { return Val_; }
    int GetMax() const { return Max_; }
    /// Takes the full fill's rectangle, trim offset and rotation from the frame.
    void FillRect(eng::SpriteFrame* frame);
    eng::Sprite* GetFill() const { return Fill_; }

protected:
    explicit CProgressBar(int max) : Max_(max), Range_(max) {}
    bool Init(const std::string& name);

private:
    int Max_;
    int Range_; // the value of a full bar
    int Val_ = -1;
    eng::Sprite* Fill_ = nullptr; // a child
    eng::Vec2 BarOrigin_;         // the trimmed bar picture's lower left inside its untrimmed size
    eng::Rect BarRect_;
    eng::Rect FillRect_;
    eng::Vec2 FillOffset_;
    bool FillRotated_ = false;
};

/// A bar with several fills: name2, name3, name4, ...
class CMultiProgressBar : public CProgressBar {
public:
    const char* typeName() const override { return "CMultiProgressBar"; }
    static CMultiProgressBar* Create(const std::string& name, int max);

    int GetMaskCount() const { return static_cast<int>(Masks_.size()); }
    /// Shows fill `index`, cut to the current value; out of range does nothing.
    void SetMask(int index);

private:
    explicit CMultiProgressBar(int max) : CProgressBar(max) {}
    bool Init(const std::string& name);

    eng::RefVector<eng::SpriteFrame> Masks_;
};
