// Geometry shared by the touch handlers (design points, distances, angles,
// edge points) and the record of one finger from touch-down to touch-up.
#pragma once

#include "eng/geometry.h"

namespace eng {
class Sprite;
struct Touch;
} // namespace eng

class TouchHelper {
public:
    /// The touch's location in design coordinates.
    static eng::Vec2 GetGlTouchPoint(const eng::Touch* touch);
    /// Whether the touch lies on the 800 x 1280 design screen (right and top edges excluded).
    static bool TouchIsInMap(const eng::Touch* touch);
    static float Distance(const eng::Vec2& a, const eng::Vec2& b);
    /// Whether p (in the sprite's parent's space) lies on the sprite's texture
    /// rectangle centred on its position, edges included; neither its scale nor
    /// its visibility counts. False for no sprite.
    static bool IsOnSprite(const eng::Sprite* sprite, const eng::Vec2& p);
    /// Degrees from a to b, growing clockwise from +x: -90 straight up, 180 to the left.
    static float GetAngle(const eng::Vec2& a, const eng::Vec2& b);
    /// Where the ray from p at `angle` (counter-clockwise from +x) meets the screen's border.
    static eng::Vec2 GetAngleEdgePoint(const eng::Vec2& p, int angle);
    /// The point `range` units from p at `angle` (counter-clockwise from +x).
    static eng::Vec2 GetAngleRangePoint(const eng::Vec2& p, int angle, int range);
};

/// Follows one finger so a handler can tell a tap from a drag.
class TouchRecord {
public:
    /// Starts following when the touch is on the screen; returns whether it does.
    bool Beg(int id, const eng::Touch* touch);
    /// Records a new position on the screen while following; returns whether it follows.
    bool Record(const eng::Touch* touch);
    /// Stops following; false when nothing was followed.
    bool End(const eng::Touch* touch);
    /// From the start to the last recorded position.
    float Distance() const;
    float MaxDistance() const { return MaxDistance_; }
    bool IsInRecord() const { return InRecord_; }
    int GetTouchId() const { return TouchId_; }
    /// Relabels the touch being followed (a handler's own kind of touch).
    void SetTouchId(int id) { TouchId_ = id; }
    eng::Vec2 GetBegPoint() const { return BegPoint_; }
    eng::Vec2 GetCurPoint() const { return CurPoint_; }
    eng::Vec2 GetPrevPoint() const { return PrevPoint_; }

private:
    int TouchId_ = 0;
    eng::Vec2 BegPoint_;
    eng::Vec2 CurPoint_;
    eng::Vec2 PrevPoint_;
    bool InRecord_ = false;
    float MaxDistance_ = 0;
};
