// The window as the game sees it: a frame in pixels and a design resolution
// stretched over it.
#pragma once

#include "eng/geometry.h"
#include "eng/ref.h"

#include <string>

namespace eng {

enum class ResolutionPolicy {
    /// The design area fills the frame, x and y scaled independently.
    ExactFit = 0,
};

/// Until a design resolution is set, design units are pixels.
class View : public Ref {
public:
    static View* create(const std::string& name);

    const std::string& getName() const { return name_; }
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return frameSize_; }
    /// Ignored (returns false) when either size is not positive.
    bool setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    /// The design size, or (0, 0) when none was set.
    Size getDesignResolutionSize() const { return designSize_; }
    /// Pixels per design unit.
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    /// A screen point (pixels, y down) in design units (y up).
    Vec2 screenToDesign(Vec2 pixel) const;
    /// Design units (y up) to screen pixels (y down): the inverse of screenToDesign.
    AffineTransform designToScreenTransform() const;

private:
    explicit View(const std::string& name) : name_(name) {}
    void updateScale();

    std::string name_;
    Size frameSize_;
    Size designSize_;
    float scaleX_ = 1, scaleY_ = 1;
};

} // namespace eng
