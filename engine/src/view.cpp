// The view: frame size, design resolution and screen-to-design mapping.
#include "eng/view.h"

namespace eng {

View* View::create(const std::string& name)
{
    return autoreleased(new View(name));
}

void View::setFrameSize(float width, float height)
{
    frameSize_ = {width, height};
    updateScale();
}

bool View::setDesignResolutionSize(float width, float height, ResolutionPolicy)
{
    if (!(width > 0 && height > 0))
        return false;
    designSize_ = {width, height};
    updateScale();
    return true;
}

// Exact fit, the only policy: each axis stretched on its own.
void View::updateScale()
{
    const bool ready = designSize_.width > 0 && frameSize_.width > 0 && frameSize_.height > 0;
    scaleX_ = ready ? frameSize_.width / designSize_.width : 1;
    scaleY_ = ready ? frameSize_.height / designSize_.height : 1;
}

Vec2 View::screenToDesign(Vec2 pixel) const
{
    return {pixel.x / scaleX_, (frameSize_.height - pixel.y) / scaleY_};
}

AffineTransform View::designToScreenTransform() const
{
    return {scaleX_, 0, 0, -scaleY_, 0, frameSize_.height};
}

} // namespace eng
