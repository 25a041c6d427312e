// A sprite frame: a picture cut from a texture, possibly trimmed and rotated.
#pragma once

#include "eng/geometry.h"
#include "eng/ref.h"

#include <string>

namespace eng {

class Texture;

/// `rect` is in texture pixels, y from the top row, with the upright size of
/// the picture; a rotated frame is stored turned 90 degrees clockwise, so in the
/// texture it covers rect.size.height columns by rect.size.width rows from
/// rect.origin. `offset` is where the centre of the trimmed picture lies from
/// the centre of the untrimmed one (x right, y up); `originalSize` is the
/// untrimmed size, which a sprite showing the frame takes as its content size.
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize);
    /// An untrimmed, upright frame.
    static SpriteFrame* create(Texture* texture, const Rect& rect);

    Texture* getTexture() const { return texture_; }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    Vec2 getOffset() const { return offset_; }
    Size getOriginalSize() const { return originalSize_; }
    /// The name the frame cache knows it by (empty when it was never cached).
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

protected:
    SpriteFrame() = default;
    ~SpriteFrame() override;

private:
    Texture* texture_ = nullptr;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    std::string name_;
};

} // namespace eng
