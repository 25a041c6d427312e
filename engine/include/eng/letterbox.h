// Keeping a picture's shape in a window of any shape: the largest centred
// rectangle of that shape with bars around it, and window points mapped into it.
#pragma once

#include "eng/geometry.h"

namespace eng {

/// The largest rectangle of `aspect` (width / height) centred in a target of
/// `target` pixels, in whole pixels, y down from the top left.
Rect letterbox(float aspect, Size target);

/// A window point (x right, y down, in window units) as pixels from the top
/// left of `box`; the drawable may have more pixels than the window has units
/// (a high-DPI window). Points in the bars fall outside the box.
Vec2 windowToBox(Vec2 point, Size window, Size drawable, const Rect& box);

} // namespace eng
