// Sprite frames: a retained texture and where the picture lies in it.
#include "eng/spriteframe.h"

#include "eng/texture.h"

#include <cassert>

namespace eng {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize)
{
    assert(texture && "SpriteFrame: needs a texture");
    auto* frame = new SpriteFrame;
    texture->retain();
    frame->texture_ = texture;
    frame->rect_ = rect;
    frame->rotated_ = rotated;
    frame->offset_ = offset;
    frame->originalSize_ = originalSize;
    return autoreleased(frame);
}

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect)
{
    return create(texture, rect, false, {}, rect.size);
}

SpriteFrame::~SpriteFrame()
{
    texture_->release();
}

} // namespace eng
