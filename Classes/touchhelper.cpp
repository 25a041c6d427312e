// Touch geometry on the 800 x 1280 design screen.
#include "touchhelper.h"

#include "design.h"

#include "eng/events.h"
#include "eng/sprite.h"

#include <cmath>

namespace {

constexpr float kScreenW = design::kWidth;
constexpr float kScreenH = design::kHeight;
constexpr double kPi = 3.14159265358979323846;

double Radians(int degrees)
{
    return degrees * kPi / 180;
}

} // namespace

eng::Vec2 TouchHelper::GetGlTouchPoint(const eng::Touch* touch)
{
    return touch->location;
}

bool TouchHelper::TouchIsInMap(const eng::Touch* touch)
{
    const eng::Vec2 p = GetGlTouchPoint(touch);
    return p.x >= 0 && p.x < kScreenW && p.y >= 0 && p.y < kScreenH;
}

bool TouchHelper::IsOnSprite(const eng::Sprite* sprite, const eng::Vec2& p)
{
    if (!sprite)
        return false;
    const eng::Size size = sprite->getTextureRect().size;
    const eng::Vec2 at = sprite->getPosition();
    // The rectangle starts half a size below and left of the position: 100 x 40 at (200, 300)
    // spans x 150 to 250 and y 280 to 320.
    return eng::Rect(at.x - size.width / 2, at.y - size.height / 2, size.width, size.height).containsPoint(p);
}

float TouchHelper::Distance(const eng::Vec2& a, const eng::Vec2& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

float TouchHelper::GetAngle(const eng::Vec2& a, const eng::Vec2& b)
{
    // Equal points would divide 0 by 0 below. A vertical line alone is fine: the quotient is
    // infinite and atan gives 90 degrees.
    if (a == b)
        return 0;
    const float dx = b.x - a.x, dy = b.y - a.y;
    // Dividing by -kPi turns the sense clockwise. atan covers only the right half, so leftward
    // lines add 180: from (0, 0) to (-1, 1) t is 45 and the result 225.
    const float t = static_cast<float>(std::atan(dy / dx) * 180 / -kPi);
    return dx >= 0 ? t : t + 180;
}

eng::Vec2 TouchHelper::GetAngleEdgePoint(const eng::Vec2& p, int angle)
{
    // Brings angles from -360 up into 0 to 359, so -90 becomes 270.
    const int a = (angle + 360) % 360;
    const float m = static_cast<float>(std::tan(Radians(a)));
    // The axes are answered before the slope is used, since at 90 and 270 the tangent is just a
    // huge rounded number.
    if (a == 0)
        return {kScreenW, p.y};
    if (a == 90)
        return {p.x, kScreenH};
    if (a == 180)
        return {0, p.y};
    if (a == 270)
        return {p.x, 0};
    // Meet the left or right side first; when that lies beyond the top or
    // bottom, meet that edge instead.
    const float sideX = (a < 90 || a > 270) ? kScreenW : 0;
    // From (400, 640), 45 degrees meets the right side at (800, 1040). At 60 degrees y would be
    // about 1333, so the top edge is met at x of about 770.
    eng::Vec2 r{sideX, (sideX - p.x) * m + p.y};
    if (a < 180 && r.y > kScreenH)
        r = {p.x + (kScreenH - p.y) / m, kScreenH};
    else if (a > 180 && r.y < 0)
        r = {p.x + (0 - p.y) / m, 0};
    return r;
}

eng::Vec2 TouchHelper::GetAngleRangePoint(const eng::Vec2& p, int angle, int range)
{
    const double r = Radians((angle + 360) % 360);
    // The result is not clipped and may lie off the screen.
    return {static_cast<float>(p.x + range * std::cos(r)), static_cast<float>(p.y + range * std::sin(r))};
}

bool TouchRecord::Beg(int id, const eng::Touch* touch)
{
    // A touch starting off the screen also ends any earlier following, but leaves the old id and
    // points in place.
    InRecord_ = TouchHelper::TouchIsInMap(touch);
    if (InRecord_) {
        TouchId_ = id;
        BegPoint_ = CurPoint_ = PrevPoint_ = TouchHelper::GetGlTouchPoint(touch);
        MaxDistance_ = 0;
    }
    return InRecord_;
}

bool TouchRecord::Record(const eng::Touch* touch)
{
    // Positions off the screen are skipped without ending the record, so the result is still true
    // and the finger may return.
    if (InRecord_ && TouchHelper::TouchIsInMap(touch)) {
        PrevPoint_ = CurPoint_;
        CurPoint_ = TouchHelper::GetGlTouchPoint(touch);
        // Keeps the farthest reach: a finger that moves 60 away and comes back to 5 still has 60
        // here, while Distance() gives 5.
        if (Distance() > MaxDistance_)
            MaxDistance_ = Distance();
    }
    return InRecord_;
}

bool TouchRecord::End(const eng::Touch*)
{
    if (!InRecord_)
        return false;
    // Only the flag changes; id, points and greatest distance stay readable until the next
    // successful Beg.
    InRecord_ = false;
    return true;
}

float TouchRecord::Distance() const
{
    return TouchHelper::Distance(CurPoint_, BegPoint_);
}
