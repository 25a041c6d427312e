// The first-play hint: a finger that glides onto its target, ripples there as
// if it tapped, jumps back and starts over, forever.
#pragma once

#include "eng/node.h"

namespace eng {
class Sprite;
}

class CFinger : public eng::Node {
public:
    const char* typeName() const override { return "CFinger"; }
    static CFinger* Create();

    /// Starts the endless glide from the current position to `target` (in
    /// the parent's space); does nothing without its pictures.
    void MoveTo(const eng::Vec2& target);
    /// Near the screen's right edge the hand points from the left.
    void onEnter() override;
    /// Shows the ripple and plays it.
    void OnEndMove();
    /// Hides the ripple and stops it.
    void OnBegMove();

private:
    CFinger();

    eng::Sprite* Wave_ = nullptr;
    eng::Sprite* Hand_ = nullptr;
};
