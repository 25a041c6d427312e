// Sprites: what part of which texture to show, and its quad each frame.
#include "eng/sprite.h"

#include "eng/renderer.h"
#include "eng/spriteframe.h"
#include "eng/spriteframecache.h"
#include "eng/texture.h"
#include "eng/texturecache.h"

#include <cstdio>

namespace eng {

namespace {

// Retains the new object before releasing the old one: if both are the same and the slot holds the
// last reference, the other order would destroy it. Either side may be null.
template <class T>
void assign(T*& slot, T* value)
{
    if (value)
        value->retain();
    if (slot)
        slot->release();
    slot = value;
}

// A null texture gives an empty rectangle, so callers can pass one on and leave the check to
// `initWithTexture`.
Rect wholeOf(const Texture* texture)
{
    return texture ? Rect(0, 0, static_cast<float>(texture->pixelsWide()), static_cast<float>(texture->pixelsHigh()))
                   : Rect();
}

} // namespace

Sprite* Sprite::create()
{
    auto* sprite = new Sprite;
    return autoreleasedOrNull(sprite, sprite->init());
}

Sprite* Sprite::create(const std::string& file)
{
    auto* sprite = new Sprite;
    return autoreleasedOrNull(sprite, sprite->initWithFile(file));
}

Sprite* Sprite::createWithTexture(Texture* texture)
{
    return createWithTexture(texture, wholeOf(texture));
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect, bool rotated)
{
    auto* sprite = new Sprite;
    return autoreleasedOrNull(sprite, sprite->initWithTexture(texture, rect, rotated));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    auto* sprite = new Sprite;
    return autoreleasedOrNull(sprite, sprite->initWithSpriteFrame(frame));
}

// The name is looked up before a sprite is made, so an unknown one is reported and returns null.
Sprite* Sprite::createWithSpriteFrameName(const std::string& name)
{
    SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrameByName(name);
    if (!frame)
        std::fprintf(stderr, "Sprite: no frame named %s\n", name.c_str());
    return frame ? createWithSpriteFrame(frame) : nullptr;
}

Sprite::~Sprite()
{
    // The cast is needed because `assign` deduces its type from both arguments, and a bare nullptr
    // has no pointee type.
    assign(texture_, static_cast<Texture*>(nullptr));
    assign(frame_, static_cast<SpriteFrame*>(nullptr));
}

// Both `initWithTexture` and `initWithSpriteFrame` come through here before they set a picture.
bool Sprite::init()
{
    setAnchorPoint({0.5f, 0.5f});
    return Node::init();
}

bool Sprite::initWithFile(const std::string& file)
{
    Texture* texture = TextureCache::instance().addImage(file);
    if (!texture || !initWithTexture(texture, wholeOf(texture), false))
        return false;
    // Recorded only once the texture has loaded and the sprite is set up.
    file_ = file;
    return true;
}

// `rect.size` doubles as the untrimmed size, so the picture fills the sprite's content.
bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated)
{
    if (!texture || !init())
        return false;
    assign(texture_, texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame)
{
    if (!frame || !init())
        return false;
    setSpriteFrame(frame);
    return true;
}

// Drops the frame and its offset as well, or the offset of a trimmed frame would shift the new
// picture. A null texture leaves a sprite of zero size that draws nothing.
void Sprite::setTexture(Texture* texture)
{
    assign(texture_, texture);
    assign(frame_, static_cast<SpriteFrame*>(nullptr));
    offset_ = {};
    setTextureRect(wholeOf(texture));
}

void Sprite::setTextureRect(const Rect& rect)
{
    setTextureRect(rect, false, rect.size);
}

// `rect.size` is that of the upright picture even when `rotated` is set; the area stored in the
// texture then has its sides swapped. The content size is the untrimmed one, so trimming does not
// change the sprite's layout.
void Sprite::setTextureRect(const Rect& rect, bool rotated, Size untrimmedSize)
{
    rect_ = rect;
    rotated_ = rotated;
    setContentSize(untrimmedSize);
}

// Null keeps the current picture; the overload by name relies on this when the name is unknown.
void Sprite::setSpriteFrame(SpriteFrame* frame)
{
    if (!frame)
        return;
    assign(texture_, frame->getTexture());
    assign(frame_, frame);
    offset_ = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& name)
{
    SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrameByName(name);
    if (!frame)
        std::fprintf(stderr, "Sprite: no frame named %s\n", name.c_str());
    setSpriteFrame(frame);
}

// Returns a reference, so the case without a frame needs an empty string that outlives the call.
const std::string& Sprite::getFrameName() const
{
    static const std::string none;
    return frame_ ? frame_->getName() : none;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world)
{
    if (!texture_ || rect_.size.width == 0 || rect_.size.height == 0)
        return;
    const Size cs = getContentSize();
    const float w = rect_.size.width, h = rect_.size.height;
    // The trimmed picture is centred in the content, then moved by the offset. Content 100 x 80,
    // picture 60 x 40 and offset (5, -10) give left 20 + 5 = 25 and bottom 20 - 10 = 10.
    const float left = (cs.width - w) / 2 + offset_.x, bottom = (cs.height - h) / 2 + offset_.y;
    // Order is top-left, bottom-left, top-right, bottom-right, with y up. The two texture arrays
    // below must keep it, and the SDL renderer reads the corners by these indices.
    const Vec2 positions[4] = {{left, bottom + h}, {left, bottom}, {left + w, bottom + h}, {left + w, bottom}};

    // Texture corners of the upright picture; a rotated one is stored turned
    // clockwise, so its upright top-left is the stored top-right, and so on.
    const float x = rect_.origin.x, y = rect_.origin.y;
    const Vec2 upright[4] = {{x, y}, {x, y + h}, {x + w, y}, {x + w, y + h}};
    // For a 30 x 50 picture at (10, 20) the stored area is 50 wide and 30 high, x 10 to 60 and y
    // 20 to 50. Upright top-left is then (60, 20) and bottom-left (10, 20).
    const Vec2 turned[4] = {{x + h, y}, {x, y}, {x + h, y + w}, {x, y + w}};
    const Vec2* pixels = rotated_ ? turned : upright;

    const Color3B c = getColor();
    const Color4B color{c.r, c.g, c.b, getOpacity()};
    // Rectangles are in texels, while a quad's texture corners are fractions of the texture's
    // size.
    const float du = 1.f / static_cast<float>(texture_->pixelsWide());
    const float dv = 1.f / static_cast<float>(texture_->pixelsHigh());
    Quad quad;
    // All four corners get the same colour, which the SDL renderer counts on: it takes a quad's
    // colour from corner 0.
    for (int i = 0; i < 4; ++i)
        quad.corners[i] = {world.apply(positions[i]), color, {pixels[i].x * du, pixels[i].y * dv}};
    renderer.addQuad(texture_, quad);
}

} // namespace eng
