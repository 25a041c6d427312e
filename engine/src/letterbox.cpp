// The letterbox: a fixed shape fitted into a target, and window points in it.
#include "eng/letterbox.h"

#include <algorithm>
#include <cmath>

namespace eng {

Rect letterbox(float aspect, Size target)
{
    if (!(aspect > 0) || !(target.width > 0) || !(target.height > 0))
        return {0, 0, target.width, target.height};
    // The side that runs out first is filled; the other gets bars.
    const bool wide = target.width > target.height * aspect;
    const float w = wide ? std::max(1.0f, std::round(target.height * aspect)) : target.width;
    const float h = wide ? target.height : std::max(1.0f, std::round(target.width / aspect));
    return {std::floor((target.width - w) / 2), std::floor((target.height - h) / 2), w, h};
}

Vec2 windowToBox(Vec2 point, Size window, Size drawable, const Rect& box)
{
    const float sx = window.width > 0 ? drawable.width / window.width : 1;
    const float sy = window.height > 0 ? drawable.height / window.height : 1;
    return {point.x * sx - box.origin.x, point.y * sy - box.origin.y};
}

} // namespace eng
